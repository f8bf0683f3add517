/*
 * Checks how settings pass between the form's widgets, the config and smart_spbm_config tables,
 * and the Settings record that is derived from them. The first tests call derive_settings
 * directly, without a window. The others seed the database, start the window, work its widgets,
 * and compare the stored row, the record and the messages shown. Start-up itself saves too, so a
 * seeded row may already be rewritten when a test reads it. Answers to boxes are queued before the
 * click that opens them, and take_messages hands over what has been shown since it was last
 * called.
 */
#include "app/stored_settings.h"
#include "core/cipher.h"
#include "support/lock_at_read.h"
#include "support/window_fixture.h"

#include <QTest>

#include <filesystem>

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using SettingsWidgets = WindowTest;

/// The title and parent of each message box that opens while it exists.
class BoxParents : public QObject
{
public:
    // Installed on the application, the filter sees the events of its widgets wherever they are
    // created, so boxes opened deep inside the window's code are caught as well. It must exist
    // before the click that opens a box.
    BoxParents() { qApp->installEventFilter(this); }
    ~BoxParents() override { qApp->removeEventFilter(this); }

    // The parents serve for comparison and are not followed, so they may be gone by the time they
    // are read.
    std::vector<std::pair<QString, const QWidget*>> of;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* box = qobject_cast<QMessageBox*>(watched);
        // A spontaneous show comes from the window system, for instance when a window is restored,
        // and would record the same box again.
        if (box && event->type() == QEvent::Show && !event->spontaneous())
            of.emplace_back(box->windowTitle(), box->parentWidget());
        // False passes the event on, so the box still opens as usual.
        return false;
    }
};

/// The one row of `table`, with "|" between the values.
QString stored(const QString& columns, const QString& table = "config")
{
    // Opens a Database of its own, so it reads what has been stored and not what the window holds
    // in memory. No row gives an empty text; the values of several rows would run together.
    QStringList texts;
    for (const Values& row : Database().rows("SELECT " + columns + " FROM " + table)) {
        for (const Value& value : row)
            texts << to_text(value);
    }
    return texts.join('|');
}

/// How many rows the main, product and customer lists show.
QString shown_rows(const Ui_MainWindow& form)
{
    // The three counts are joined by spaces: "0 1 0" means one product and nothing in the other
    // two lists.
    QStringList counts;
    for (const QTableView* view : {form.main_tableView, form.spbm_tableView, form.khbm_tableView})
        counts << QString::number(view->model()->rowCount());
    return counts.join(' ');
}

// The other three arguments stay empty, so the results rest on the stored settings alone.
Settings derived(const StoredSettings& settings)
{
    return derive_settings(settings, {}, {}, {});
}

// Electronic invoices are capped at 100 lines: 150 becomes 100, while 8 is below the cap and
// stays. The kprj that is exempt keeps the default of 2000, and so does another kplx.
TEST(DerivedSettings, CapTheLinesOfElectronicInvoicesExceptForHangxin)
{
    EXPECT_EQ(derived({.kprj = "百望", .kplx = "电子"}).cflj_max_row, 100);
    EXPECT_EQ(derived({.kprj = "Ukey", .kplx = "电子", .cflj_max_row = 150}).cflj_max_row, 100);
    EXPECT_EQ(derived({.kprj = "Ukey", .kplx = "电子", .cflj_max_row = 8}).cflj_max_row, 8);
    EXPECT_EQ(derived({.kprj = "航信", .kplx = "电子"}).cflj_max_row, 2000);
    EXPECT_EQ(derived({.kprj = "百望", .kplx = "专普"}).cflj_max_row, 2000);
}

// Three modes have a value of their own. The fourth shares WholeQuantity with the first and
// differs from it by the flag alone, so both are compared as a pair.
TEST(DerivedSettings, KnowFourSplitModes)
{
    const auto mode = [](const char* text) {
        const Settings settings = derived({.cflj_mode = text});
        return std::pair(settings.cflj_mode, settings.is_small_no_chaifen);
    };
    EXPECT_EQ(mode("数量取整"), std::pair(SplitMode::WholeQuantity, false));
    EXPECT_EQ(mode("数量模式"), std::pair(SplitMode::DecimalQuantity, false));
    EXPECT_EQ(mode("单价模式"), std::pair(SplitMode::UnitPrice, false));
    EXPECT_EQ(mode("原数模式"), std::pair(SplitMode::WholeQuantity, true));
}

TEST(DerivedSettings, ListEachNameOnce)
{
    // Gives the names, the index of the chosen one and the derived kpr. The names are trimmed, and
    // the second P and the empty name are dropped. A chosen name that is new goes to the end, so R
    // gets index 2, whereas "Q " is trimmed and found at index 1. An empty choice is added as well
    // and is derived as a single space.
    const auto choose = [](const char* name) {
        const NameList list = NameList::from({"P", " Q ", "P", ""}, name);
        return QString("%1|%2|%3")
            .arg(list.names.join(','), QString::number(list.index), derived({.kpr = list}).kpr);
    };
    EXPECT_EQ(choose("R"), "P,Q,R|2|R");
    EXPECT_EQ(choose(""), "P,Q,|2| ");
    EXPECT_EQ(choose("Q "), "P,Q|1|Q");
}

// Reads both tables after a start on a new database, then compares the record with the row: B
// stands in both.
TEST_F(SettingsWidgets, FirstStartStoresTheDefaults)
{
    start();
    EXPECT_EQ(stored("*"),
              "1|Velmo|0000|航信|专普|0|39.0|含税|数量金额|0||0||0||10|95|100|数量取整|2000|"
              "1|0|0|A|B|1|0|8|1");
    EXPECT_EQ(stored("*", "smart_spbm_config"), "1||");
    EXPECT_EQ(window().settings().xfmc, "B");
}

TEST_F(SettingsWidgets, EverySettingSurvivesARestart)
{
    // The doubled quote is SQL's way to write one quote, so the name is 乙'公司 and tests that
    // statements cope with it. Choosing this customer as the seller later fills the number,
    // address and bank in the record.
    Database().execute("INSERT INTO khbm VALUES(1, '乙''公司', '91X', '地址', '银行', 0)");
    start();
    choose("kprj_comboBox", "Ukey");
    choose("kplx_comboBox", "收购");
    choose("djlx_comboBox", "不含税");
    choose("fpbb_comboBox", "0.1");
    choose("chaifen_leijia_mode_comboBox", "原数模式");
    // The blanks around the value are expected to be gone from the stored row, as are those around
    // the user name below.
    form().spbm_bbh_lineEdit->setText(" 41.0 ");
    form().fp_low_per_doubleSpinBox->setValue(80.25);
    form().fp_up_per_doubleSpinBox->setValue(99.5);
    // Both answers have to be queued before the clicks: the Yes is for dropping quantities, the 3
    // for the places of merging.
    answer_box(QMessageBox::Yes);
    answer_input("3");
    // The order matters: is_djhb needs splitting to be on, so is_cflj is switched off after it.
    // The stored row then ends in 1|3|0, for merging, its places and splitting.
    for (const char* box :
         {"is_keep_djsl", "is_djhb", "is_match_gfxx", "is_match_spbm", "is_no_oil", "is_cflj"})
        click(box + QString("_checkBox"));
    window().set_default_buyer("甲");
    window().set_default_seller("乙'公司");
    // Read before a restart, which shows that these changes were saved as they were made.
    EXPECT_EQ(stored("kprj, is_cflj, current_xfmc"), "Ukey|0|乙'公司");

    // These wait for the next save, here the close.
    choose("djsf_comboBox", "含税倒算");
    // A list of names is stored as one text joined by commas, after the index of the chosen name:
    // 张 and 李 with 李 chosen become 1|张,李. An ASCII comma inside a name would split it in two, so
    // it is refused, while the full-width comma in 王，五 is kept.
    form().kpr_comboBox->addItem("张");
    form().kpr_comboBox->setCurrentText("李");
    form().skr_comboBox->setCurrentText("王，五");
    form().fhr_comboBox->setCurrentText("赵");
    QTest::keyClicks(form().fhr_comboBox, ","); // a name holding "," is refused, typed or set
    form().fhr_comboBox->setCurrentText("王,五");
    // Stays 150 in the row, since the cap of 100 lines concerns electronic invoices and the kplx
    // here is another.
    form().cflj_max_row_doubleSpinBox->setValue(150);
    form().lineEdit->setText(" user ");
    form().lineEdit_3->setText("密码");
    restart();

    EXPECT_EQ(stored("*"),
              "1|Velmo|0000|Ukey|收购|02|41.0|不含税|含税倒算|1|张,李|0|王，五|0|赵|0.1|"
              "80.25|99.5|原数模式|150|0|1|1|甲|乙'公司|0|1|3|0");
    // The password is stored encrypted. Comparing it this way relies on the same key and text
    // giving the same result each time.
    EXPECT_EQ(stored("*", "smart_spbm_config"),
              "1|user|" + EncryptData(ini.cipher_key).encrypt("密码"));
    const Settings& s = window().settings();
    EXPECT_THAT((QStringList{s.kpr, s.skr, s.fhr, s.current_gfmc, s.xfsh, s.xfdzdh, s.xfyhzh,
                             s.smart_spbm_password}),
                ElementsAre("李", "王，五", "赵", "甲", "91X", "地址", "银行", "密码"));
    EXPECT_EQ(s.djlx, PriceType::WithoutTax);
    EXPECT_EQ(s.djsf, PriceMethod::FromPriceWithTax);
    // The upper limit was set to 99.5 percent, and 995 is 99.5 percent of 1000.
    EXPECT_DOUBLE_EQ(s.fp_up(), 995);
    // One question about the quantities, then one refusal for the typed comma and one for the
    // comma set by code; fhr keeps 赵 through both.
    EXPECT_THAT(take_messages(), ElementsAre(HasText("是否确认操作?"), HasText("英文逗号“,”"),
                                             HasText("英文逗号“,”")));
}

// The start-up save shows what the load made of each value. 无 and x fall back to the defaults 专普
// and 10, the NULL becomes empty, 120 is brought down to 100 and -1 gives 8. The usable 百望, 王 and
// 0 stand unchanged between them.
TEST_F(SettingsWidgets, AnUnusableValueCostsOnlyItsOwnWidget)
{
    Database().execute("INSERT INTO config(kprj, kplx, kpr, skr, fp_bb, fp_up_per, hbsw, is_cflj) "
                       "VALUES('百望', '无', NULL, '王', 'x', 120, -1, 0)");
    start();
    EXPECT_EQ(stored("kprj, kplx, kpr, skr, fp_bb, fp_up_per, hbsw, is_cflj"),
              "百望|专普||王|10|100|8|0");
}

// Renaming the table makes the load fail while the row itself survives. Neither the start nor the
// close may then write defaults over it; a choice made by the user may, and even that leaves the
// account row alone.
TEST_F(SettingsWidgets, ARowThatCannotBeReadIsReplacedOnlyByTheUser)
{
    Database().execute("INSERT INTO config(kprj) VALUES('百望')");
    Database().execute("INSERT INTO smart_spbm_config VALUES(1, 'user', 'cipher')");
    Database().execute("ALTER TABLE config RENAME TO away");
    start();
    // Put back before the close, so that a save at that point would have a table to write to and
    // would be noticed.
    Database().execute("ALTER TABLE away RENAME TO config");
    quit();
    EXPECT_THAT(take_messages(), ElementsAre(HasText("get_config_from_database error:")));
    EXPECT_EQ(stored("kprj"), "百望");

    Database().execute("ALTER TABLE config RENAME TO away");
    start();
    Database().execute("ALTER TABLE away RENAME TO config");
    choose("kprj_comboBox", "Ukey");
    EXPECT_EQ(stored("kprj"), "Ukey");
    EXPECT_EQ(stored("*", "smart_spbm_config"), "1|user|cipher");
}

TEST_F(SettingsWidgets, AnUndecipherablePasswordStaysUntilItIsEdited)
{
    Database().execute("INSERT INTO smart_spbm_config VALUES(1, 'user', 'damaged')");
    start();
    EXPECT_THAT(take_messages(), ElementsAre(HasText("get_config_from_database error:")));
    EXPECT_EQ(form().lineEdit->text(), "user");
    // Saves for a reason unrelated to the password, whose field cannot show the stored text. That
    // save must not replace the damaged text with the field's content.
    click("is_no_oil_checkBox");
    EXPECT_EQ(stored("*", "smart_spbm_config"), "1|user|damaged");

    form().lineEdit_3->setText("new");
    restart();
    EXPECT_EQ(form().lineEdit_3->text(), "new");
}

// Stores three passwords under one key and starts with another. The one edited meanwhile is saved
// under the new key and is lost to the old one; the two left alone can be read again once the old
// key is back.
TEST_F(SettingsWidgets, AnotherKeyTellsHowToBringThePasswordsBack)
{
    const QString saved_with = ini.cipher_key;
    const EncryptData cipher(saved_with);
    Database().execute("INSERT INTO smart_spbm_config VALUES(1, 'user', ?)",
                       {cipher.encrypt("码")});
    Database().execute("INSERT INTO invoice_config VALUES(1, 'u1', ?)", {cipher.encrypt("pw")});
    Database().execute("INSERT INTO email_config(id, client_password) VALUES(1, ?)",
                       {cipher.encrypt("code")});
    const QString told =
        "velmo.ini 中的 security/cipher_key 无法解密保存的密码。恢复保存这些密码时的 velmo.ini "
        "并重新启动，即可找回它们；某个密码重新保存后，原来的那个就无法再找回。";

    ini.cipher_key = make_cipher_key(); // velmo.ini deleted, or another folder's
    start();
    // Three unreadable passwords lead to two messages: one from loading the settings, with its
    // prefix, and one bare.
    EXPECT_THAT(take_messages(), ElementsAre("get_config_from_database error:" + told, told));
    form().lineEdit_3->setText("新码"); // saved again, with the new key
    quit();

    ini.cipher_key = saved_with; // velmo.ini restored
    start();
    // Under the old key the password saved with the new one is now the unreadable one, so one
    // message remains and its field is empty.
    EXPECT_THAT(take_messages(), ElementsAre("get_config_from_database error:" + told));
    EXPECT_EQ(form().lineEdit_3->text(), "");
    EXPECT_EQ(form().lineEdit_11->text(), "pw");
    EXPECT_EQ(form().lineEdit_6->text(), "code");
}

// The NULL is reported after the rest has been read, so the other settings and even the user name
// of the same row reach the widgets.
TEST_F(SettingsWidgets, ANullPasswordEndsTheLoadAfterTheOtherSettings)
{
    Database().execute("INSERT INTO config(kprj, fp_bb, is_no_oil, kpr, skr, fhr) "
                       "VALUES('Ukey', 0.1, 0, '张', '', '')");
    Database().execute("INSERT INTO smart_spbm_config VALUES(1, 'user', NULL)");
    start();
    EXPECT_THAT(take_messages(), ElementsAre("get_config_from_database error:"
                                             "smart_spbm_config 中的智能编码密码是 NULL。"));
    EXPECT_EQ(form().kprj_comboBox->currentText(), "Ukey");
    EXPECT_EQ(form().fpbb_comboBox->currentText(), "0.1");
    EXPECT_FALSE(form().is_no_oil_checkBox->isChecked());
    EXPECT_EQ(form().kpr_comboBox->currentText(), "张");
    EXPECT_EQ(form().lineEdit->text(), "user");
    EXPECT_EQ(form().lineEdit_3->text(), "");

    restart(); // the start-up save stored the empty password that the field shows
    EXPECT_THAT(take_messages(), IsEmpty());
    // A NULL and an empty text could look alike in the joined row, so typeof shows that a real
    // text has replaced the NULL.
    EXPECT_EQ(stored("username, typeof(password), password", "smart_spbm_config"), "user|text|");
}

TEST_F(SettingsWidgets, AMissingAccountCostsNoOtherSetting)
{
    start();
    EXPECT_THAT(take_messages(), IsEmpty()); // a new database has no account yet
    choose("kprj_comboBox", "Ukey");
    choose("fpbb_comboBox", "0.1");
    click("is_no_oil_checkBox");
    form().kpr_comboBox->setCurrentText("张");
    form().lineEdit->setText("user");
    quit();
    // Deleted after the close, because a save while the window is open could bring the row back.
    Database().execute("DELETE FROM smart_spbm_config");

    start();
    EXPECT_THAT(take_messages(), ElementsAre(HasText("get_config_from_database error:")));
    EXPECT_EQ(form().kprj_comboBox->currentText(), "Ukey");
    EXPECT_EQ(form().fpbb_comboBox->currentText(), "0.1");
    EXPECT_FALSE(form().is_no_oil_checkBox->isChecked());
    EXPECT_EQ(form().kpr_comboBox->currentText(), "张");
    EXPECT_EQ(form().lineEdit->text(), "");
    EXPECT_EQ(stored("kprj, fp_bb, is_no_oil, kpr"), "Ukey|0.1|0|张");
    // The start-up save has made a new, empty account row, while the settings in config kept their
    // values.
    EXPECT_EQ(stored("*", "smart_spbm_config"), "1||");
}

TEST_F(SettingsWidgets, ASaveShowsTheListsAsTheDatabaseHoldsThem)
{
    start();
    EXPECT_EQ(shown_rows(form()), "0 0 0");

    Database().execute("INSERT INTO shadow(spmc) VALUES('纸')");
    Database().execute("INSERT INTO spbm(spmc) VALUES('纸')");
    Database().execute("INSERT INTO khbm(gfmc) VALUES('甲')");
    // Rows added from outside do not appear by themselves. The next save reads the lists again,
    // and the rows of shadow are the ones that the main list shows.
    EXPECT_EQ(shown_rows(form()), "0 0 0");
    choose("kplx_comboBox", "电子");
    EXPECT_EQ(shown_rows(form()), "1 1 1");
    EXPECT_EQ(form().khbm_tableView->model()->index(0, 1).data().toString(), "甲");
}

TEST_F(SettingsWidgets, SavesGoToTheFileThatARenamePutInPlace)
{
    start();
    choose("kplx_comboBox", "电子");
    ASSERT_TRUE(QFile::copy(paths::database, "backup.db"));
    Database("backup.db").execute("INSERT INTO spbm(spmc) VALUES('纸')");
    // The rename gives the name to another file, while a connection opened earlier would still
    // lead to the old one. The product exists in the backup alone, so the count "0 1 0" proves
    // that the window has moved to the new file.
    std::filesystem::rename("backup.db", paths::database); // replaces it, as mv does

    choose("kprj_comboBox", "百望");
    EXPECT_THAT(take_messages(), IsEmpty());
    EXPECT_EQ(shown_rows(form()), "0 1 0");
    restart();
    EXPECT_EQ(form().kprj_comboBox->currentText(), "百望");
    EXPECT_EQ(stored("kprj, kplx"), "百望|电子");
}

TEST_F(SettingsWidgets, ASaveShowsTheProductsOfABackupCopiedBackOverTheFile)
{
    Database().execute("INSERT INTO spbm(spmc) VALUES('纸')");
    start();
    choose("kplx_comboBox", "电子");
    ASSERT_TRUE(QFile::copy(paths::database, "backup.db"));
    // The reference is used across the save, so the list has to be refreshed within the same
    // model.
    QAbstractItemModel& products = *form().spbm_tableView->model();
    products.setData(products.index(0, 1), "纸张");
    ASSERT_EQ(stored("spmc", "spbm"), "纸张");
    ASSERT_EQ(products.index(0, 1).data().toString(), "纸张");

    // This writes into the existing file instead of replacing it, so the path and the file stay
    // the same and only the content changes. The list must still drop 纸张 and show the backup's 纸.
    std::filesystem::copy_file("backup.db", paths::database,
                               std::filesystem::copy_options::overwrite_existing);
    choose("kprj_comboBox", "百望");
    EXPECT_EQ(products.index(0, 1).data().toString(), "纸");
    EXPECT_THAT(take_messages(), IsEmpty());
    EXPECT_EQ(stored("kprj, kplx"), "百望|电子");
}

struct LockedList
{
    const char* table;
    bool ends_the_save; ///< the product list's failure is only logged

    // GoogleTest finds this by the argument's type and prints the table's name for the parameter.
    friend void PrintTo(const LockedList& list, std::ostream* out) { *out << list.table; }
};

class ListLockedAtASave : public WindowTest, public testing::WithParamInterface<LockedList>
{
};

// Fails one save by a lock met at the given table, then checks that the next save works and brings
// all three lists up to date.
TEST_P(ListLockedAtASave, AndTheNextSaveReadsTheListsAgain)
{
    start();
    Database().execute("INSERT INTO shadow(spmc) VALUES('纸')");
    Database().execute("INSERT INTO spbm(spmc) VALUES('纸')");
    Database().execute("INSERT INTO khbm(gfmc) VALUES('甲')");
    {
        // The inner block ends the lock before the second save. The assertion inside it makes sure
        // that the lock really came into play, as the test would prove nothing otherwise.
        const LockAtRead lock(GetParam().table);
        choose("kplx_comboBox", "电子");
        ASSERT_TRUE(lock.has_locked());
    }
    // A failure at shadow or khbm undoes the save, so kplx keeps its default 专普. A failure at spbm
    // lets the save finish without a message.
    if (GetParam().ends_the_save) {
        EXPECT_THAT(take_messages(),
                    ElementsAre("get_config_from_interface error:database is locked"));
        EXPECT_EQ(stored("kplx"), "专普");
    } else {
        EXPECT_THAT(take_messages(), IsEmpty());
        EXPECT_EQ(stored("kplx"), "电子");
    }

    choose("kprj_comboBox", "百望");
    EXPECT_THAT(take_messages(), IsEmpty());
    EXPECT_EQ(shown_rows(form()), "1 1 1");
    // The first choice is stored now even if its own save failed, because the widget still holds
    // it.
    EXPECT_EQ(stored("kprj, kplx"), "百望|电子");
}

INSTANTIATE_TEST_SUITE_P(SettingsWidgets, ListLockedAtASave,
                         testing::Values(LockedList{"shadow", true}, LockedList{"spbm", false},
                                         LockedList{"khbm", true}),
                         [](const auto& each) { return std::string(each.param.table); });

// Two saves fail in a row, each with its message. The config table is intact throughout, yet it
// keeps its old values, so a save stores everything or nothing. The record still takes the new
// choices, which the cap of 100 for electronic invoices shows.
TEST_F(SettingsWidgets, AFailedSaveStoresNothingButTheRecordFollowsTheWidgets)
{
    start();
    Database().execute("DROP TABLE smart_spbm_config");
    choose("kplx_comboBox", "电子");
    Database().execute("DROP TABLE khbm");
    choose("kprj_comboBox", "百望");

    const auto failure = HasText("get_config_from_interface error:");
    EXPECT_THAT(take_messages(), ElementsAre(failure, failure));
    EXPECT_EQ(stored("kprj, kplx"), "航信|专普");
    EXPECT_EQ(window().settings().cflj_max_row, 100);
}

struct FailedSave
{
    const char* name;
    // Runs after the start and before the save, and may damage either the database or a widget.
    std::function<void(Ui_MainWindow& form)> break_save;
    const char* reason;

    friend void PrintTo(const FailedSave& save, std::ostream* out) { *out << save.name; }
};

class AFailedSave : public WindowTest, public testing::WithParamInterface<FailedSave>
{
};

TEST_P(AFailedSave, StoresNothingButTheRecordFollowsTheWidgets)
{
    Database().execute("INSERT INTO config(is_djhb, hbsw) VALUES(1, 8)");
    // With a config row but no account row the start would report an error of its own, and the
    // list of messages below would not match.
    Database().execute("INSERT INTO smart_spbm_config VALUES(1, '', '')");
    start();
    GetParam().break_save(form());
    choose("djlx_comboBox", "不含税");
    EXPECT_THAT(take_messages(),
                ElementsAre(QString("get_config_from_interface error:") + GetParam().reason));
    EXPECT_EQ(stored("djlx, is_djhb, hbsw"), "含税|1|8");
    EXPECT_EQ(window().settings().djlx, PriceType::WithoutTax);
    // The places keep their 8 even where the caption they are read from no longer holds a number.
    EXPECT_EQ(window().settings().hbsw, 8);
}

// Two cases take away a table that a save needs; the third leaves the database whole and spoils
// the caption from which the places are read.
INSTANTIATE_TEST_SUITE_P(
    SettingsWidgets, AFailedSave,
    testing::Values(
        FailedSave{"AccountTableGone",
                   [](Ui_MainWindow&) { Database().execute("DROP TABLE smart_spbm_config"); },
                   "no such table: smart_spbm_config"},
        FailedSave{"CustomerTableGone",
                   [](Ui_MainWindow&) { Database().execute("DROP TABLE khbm"); },
                   "no such table: khbm"},
        FailedSave{"MergeCaptionWithoutWholePlaces",
                   [](Ui_MainWindow& form) { form.is_djhb_checkBox->setText("合并舍位x"); },
                   "“合并舍位x”中的舍位不是整数。"}),
    [](const auto& each) { return std::string(each.param.name); });

// No Yes is queued, so the question ends without consent: the quantities stay and a second box
// says so. The question has no parent, whereas the second box belongs to the window.
TEST_F(SettingsWidgets, DroppingQuantitiesNeedsAYes)
{
    start();
    const BoxParents parents;
    click("is_keep_djsl_checkBox");
    EXPECT_THAT(take_messages(),
                ElementsAre(HasText("是否确认操作?"), "已恢复发票中单价和数量的显示。"));
    EXPECT_EQ(stored("keep_djsl"), "1");
    EXPECT_THAT(parents.of, ElementsAre(Pair("【警告】", nullptr), Pair("提示：", &window())));
}

TEST_F(SettingsWidgets, MergingNeedsSplittingAndAsksForUsablePlaces)
{
    start();
    // Splitting is on by default, so this click switches it off. Merging is then refused and stays
    // 0 until the click further down switches splitting on again.
    click("is_cflj_checkBox");
    click("is_djhb_checkBox");
    EXPECT_THAT(take_messages(), ElementsAre(HasText("必须首先 勾选")));
    EXPECT_EQ(stored("is_djhb"), "0");

    // One click uses up five answers, since the question returns until an answer is usable. +2 and
    // ² do not count as integers; 19 is above 18, and the number of twenty digits, too large for
    // 64 bits, must be reported as too large as well. The last answer has blanks, full-width
    // digits and a leading zero and is read as 18.
    click("is_cflj_checkBox");
    for (const char* answer : {"+2", "²", "19", "99999999999999999999", "　０１８ "})
        answer_input(answer);
    click("is_djhb_checkBox");
    EXPECT_THAT(take_messages(), ElementsAre("参数必须是整数。", "参数必须是整数。",
                                             "参数不能大于18。", "参数不能大于18。"));
    EXPECT_EQ(form().is_djhb_checkBox->text(), "合并舍位18");

    // The first click switches merging off, the second switches it on and asks again. With no
    // answer queued the question is cancelled, which keeps the earlier 18 and leaves merging on.
    click("is_djhb_checkBox");
    click("is_djhb_checkBox"); // the question is cancelled
    EXPECT_EQ(stored("is_djhb, hbsw"), "1|18");
}

} // namespace
} // namespace velmo
