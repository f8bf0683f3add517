/*
 * Drives the main window's invoice list and e-invoice settings through its widgets and compares
 * the page, the messages and the database rows. A test prepares rows or settings, starts the
 * window, sets fields, and then clicks a button or changes tabs to make the page search or save.
 * The settings tests look at both sides: shown() gives the page and stored() the tables, so a
 * value that could not be loaded can be seen blank on one side and intact on the other. Messages
 * pile up until take_messages() collects them, so each check covers those since the last call.
 */
#include "core/cipher.h"
#include "core/database.h"
#include "core/files.h"
#include "einvoice/samples.h"
#include "support/window_fixture.h"

#include <QTest>

namespace velmo {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto save = "pushButton_39";
constexpr auto search = "pushButton_4";
constexpr auto previous_page = "pushButton_32";
constexpr auto next_page = "pushButton_33";
constexpr auto last_page = "pushButton_35";

struct RecordsTab : WindowTest
{
    /// "page/pages: rows from newest id"
    QString shown()
    {
        // The label brings its own slash, as in "/3". An empty list has no first cell, so the text
        // then ends after "from ".
        const QAbstractItemModel& model = *form().invoice_tableView->model();
        return QString("%1%2: %3 from %4")
            .arg(form().spinBox->text(), form().label_16->text(), QString::number(model.rowCount()),
                 model.index(0, 0).data().toString());
    }
};

TEST_F(RecordsTab, OpensOnTodaysInvoices)
{
    // The date is taken before the start, so the check also holds when midnight passes in between.
    const QDate before = QDate::currentDate();
    start();

    EXPECT_GE(form().dateEdit->date(), before);
    EXPECT_EQ(form().dateEdit_2->date(), form().dateEdit->date());
    EXPECT_EQ(shown(), "1/1: 0 from ");
    EXPECT_THAT(take_messages(), IsEmpty());
}

TEST_F(RecordsTab, SearchesAndPages)
{
    // Of the 203 rows, 202 has no date and 203 is dated the 5th; the others alternate between the
    // 3rd and the 4th. The two days searched below thus hold 201 rows, on pages of 100, 100 and 1.
    // The apostrophe in the names checks that search text cannot break the SQL.
    Database().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION SELECT i + 1 FROM n WHERE i < 203) "
                       "INSERT INTO invoice(open_date, buyer_name) "
                       "SELECT CASE i WHEN 202 THEN '' WHEN 203 THEN '20210805' "
                       "ELSE 20210803 + i % 2 END, 'O''Neil' || i FROM n");
    start();
    QTableView& view = *form().invoice_tableView;
    view.setColumnWidth(1, 222);
    form().dateEdit->setDate({2021, 8, 3});
    form().dateEdit_2->setDate({2021, 8, 4});

    // The newest row comes first, so page 2 starts at 101 and page 3 holds only row 1. Going back
    // from the first page or on from the last one stays where it is.
    for (const auto& [button, page] : {std::pair{search, "1/3: 100 from 201"},
                                       {previous_page, "1/3: 100 from 201"},
                                       {next_page, "2/3: 100 from 101"},
                                       {last_page, "3/3: 1 from 1"},
                                       {next_page, "3/3: 1 from 1"}}) {
        click(button);
        EXPECT_EQ(shown(), page);
    }

    form().lineEdit_8->setText("'neil2_"); // 20 to 29, 200 and 201
    // The new text leaves a single page while the box still says 3. The page count changes to 1,
    // but the old row stays in view until Return searches again from page 1.
    click(previous_page);
    EXPECT_THAT(take_messages(), ElementsAre("页码错误。"));
    EXPECT_EQ(shown(), "3/1: 1 from 1");
    QTest::keyClick(form().lineEdit_8, Qt::Key_Return);
    EXPECT_EQ(shown(), "1/1: 12 from 201");
    form().lineEdit_8->clear();
    form().spinBox->setValue(2);
    EXPECT_EQ(shown(), "2/3: 100 from 101");

    QStringList titles;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column))
            titles << view.model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(
        titles.join(' '),
        "发票请求流水号 发票代码 发票号码 开票日期 购方名称 购方税号 销方名称 邮箱 结果 发送提示");
    // The width set by hand before the searches has to survive every reload of the list.
    EXPECT_EQ(view.columnWidth(1), 222);
    EXPECT_EQ(view.columnWidth(4), 70);
}

struct SettingsTab : WindowTest
{
    void leave_the_tab()
    {
        // Only a change of tabs counts as leaving, so the settings page is made the current one
        // first. Otherwise the second call could find its tab already open and do nothing.
        form().tabWidget->setCurrentWidget(form().invoice_set_tab);
        form().tabWidget->setCurrentWidget(form().invoice_tab);
    }

    void fill_in()
    {
        // The odd forms are deliberate. After a save and a restart the account and its password
        // have lost their outer blanks and the full-width zero is gone from the port, giving 587,
        // but the mail code keeps its leading blank and the body its line breaks.
        form().lineEdit_13->setText(" account　");
        form().lineEdit_11->setText(" secret ");
        form().lineEdit_9->setText("me@qq.com");
        form().lineEdit_4->setText("smtp.example.com");
        form().lineEdit_5->setText("０587");
        form().lineEdit_6->setText(" code");
        form().plainTextEdit->setPlainText("正文\n\n");
    }

    // The order is account, password, sender, server, port, mail code, subject and body. It
    // matches the columns of stored(), which puts the id in front of each row.
    QString shown()
    {
        return QStringList{form().lineEdit_13->text(), form().lineEdit_11->text(),
                           form().lineEdit_9->text(),  form().lineEdit_4->text(),
                           form().lineEdit_5->text(),  form().lineEdit_6->text(),
                           form().lineEdit_7->text(),  form().plainTextEdit->toPlainText()}
            .join('|');
    }

    // The account row comes before the mail row, so tests can use first() and last() as long as
    // both rows exist.
    static QStringList stored()
    {
        return selected("SELECT * FROM invoice_config") + selected("SELECT * FROM email_config");
    }

    /// The rows as SQL literals, which show every byte and the kind of each value.
    static QStringList stored_exactly()
    {
        return selected("SELECT id, quote(username), quote(password) FROM invoice_config")
               + selected("SELECT id, quote(sender), quote(smtp_server), quote(smtp_port), "
                          "quote(client_password), quote(subject), quote(message_body) "
                          "FROM email_config");
    }

    /// Fills in and saves the page, damages a password and starts again. Gives what was stored.
    QStringList restart_with_damaged(const QString& table, const QString& column)
    {
        start();
        fill_in();
        click(save);
        Database().execute(QString("UPDATE %1 SET %2 = 'damaged'").arg(table, column));
        // Read after the damage, so that callers can check that the damaged text itself is still
        // there later.
        const QStringList before = stored();
        restart();
        // Taking the one message of the failed load here lets callers expect none from their own
        // steps.
        EXPECT_EQ(take_messages().size(), 1);
        return before;
    }
};

TEST_F(SettingsTab, LeavingSavesAndTheNextStartLoads)
{
    start();
    EXPECT_THAT(stored(), ElementsAre("1||", "1|||||电子发票|电子发票，详见附件。"));
    // The start has added default rows. With them gone, leaving the tab has to insert new rows and
    // cannot rely on an update.
    Database().execute("DELETE FROM invoice_config");
    Database().execute("DELETE FROM email_config");

    fill_in();
    leave_the_tab();
    restart();

    EXPECT_EQ(shown(), "account|secret|me@qq.com|smtp.example.com|587| code|电子发票|正文\n\n");
    // The first check searches the raw database file, since a password in plain text could lie
    // there outside the columns that a query shows.
    EXPECT_FALSE(read_bytes("data.db").contains("secret"));
    EXPECT_FALSE(stored().join("").contains("code"));
    EXPECT_THAT(take_messages(), IsEmpty());
}

TEST_F(SettingsTab, KnownProvidersFillInTheServer)
{
    start();
    form().lineEdit_9->setText("me@163.com");
    EXPECT_THAT(shown(), HasText("|smtp.163.com|465|"));
    // The provider is recognised although a blank comes first and ".cn" follows. The unknown
    // address after it changes nothing, so the server filled in last stays.
    form().lineEdit_9->setText(" me@qq.com.cn");
    form().lineEdit_9->setText("me@example.com");
    EXPECT_THAT(shown(), HasText("|smtp.qq.com|465|"));
}

TEST_F(SettingsTab, RefusedMailboxLeavesOnlyTheAccountSaved)
{
    start();
    form().lineEdit_13->setText("account");
    // Each case fails a different check: a full-width @ sign, a port with a trailing blank, and a
    // number outside the four allowed ports. An empty address passes, or the last two cases would
    // not reach the port. The account is saved each time, while the mail row keeps its defaults.
    for (const auto& [address, port, message] :
         {std::tuple{"me＠example.com", "465", "请填写有效的邮箱。"},
          {"", "465 ", "smtp端口号请填写数字"},
          {"", "80", "请填写有效的端口号：25,465,587,2525"}}) {
        form().lineEdit_9->setText(address);
        form().lineEdit_5->setText(port);
        click(save);
        EXPECT_THAT(take_messages(), ElementsAre(message));
        EXPECT_THAT(stored(), ElementsAre("1|account|", HasText("1|||||")));
    }
}

TEST_F(SettingsTab, UnreadablePasswordCostsNoOtherSetting)
{
    const QStringList before = restart_with_damaged("invoice_config", "password");
    // The unreadable password shows as blank. Saving that blank unasked would wipe the stored
    // text, so a password field that nobody touched must leave the column alone, even when the
    // account name beside it changes.
    EXPECT_EQ(shown(), "account||me@qq.com|smtp.example.com|587| code|电子发票|正文\n\n");
    leave_the_tab();
    EXPECT_EQ(stored(), before);

    click(save); // from here on the page is what the user wants, but for the blank password
    EXPECT_EQ(stored(), before);
    form().lineEdit_13->setText("other");
    leave_the_tab();
    EXPECT_EQ(stored().first(), "1|other|damaged");
    // Typing and clearing leaves the field as blank as before, but now it counts as edited, so the
    // blank is stored.
    form().lineEdit_11->setText("new");
    form().lineEdit_11->clear();
    leave_the_tab();
    EXPECT_EQ(stored().first(), "1|other|");
    EXPECT_THAT(take_messages(), IsEmpty());
}

TEST_F(SettingsTab, AnUnreadableCodeStaysUntilItIsEdited)
{
    const QStringList before = restart_with_damaged("email_config", "client_password");
    EXPECT_EQ(shown(), "account|secret|me@qq.com|smtp.example.com|587||电子发票|正文\n\n");
    click(save);
    EXPECT_EQ(stored(), before);

    form().lineEdit_6->setText("new");
    click(save);
    // The comparison works because the same key and text give the same cipher text each time.
    EXPECT_THAT(stored().last(), HasText("|587|" + EncryptData(ini.cipher_key).encrypt("new")));
    EXPECT_THAT(take_messages(), IsEmpty());
}

TEST_F(SettingsTab, AnUnreadableMailboxCostsNeitherTheAccountNorItsServer)
{
    start();
    form().lineEdit_13->setText("u1");
    form().lineEdit_11->setText("pw");
    click(save);
    const QString account = stored().first();
    ASSERT_EQ(account, "1|u1|" + EncryptData(ini.cipher_key).encrypt("pw"));
    Database().execute("DROP TABLE email_config");

    restart();
    EXPECT_THAT(take_messages(), ElementsAre(HasText("email_config")));
    EXPECT_EQ(shown(), "u1|pw|||||电子发票|电子发票，详见附件。");
    form().lineEdit_4->setText("smtp.example.com");
    form().lineEdit_9->setText("me@qq.com"); // fills in nothing: the server came from the user
    EXPECT_EQ(form().lineEdit_4->text(), "smtp.example.com");
    EXPECT_EQ(form().lineEdit_5->text(), "");

    // Both ways of saving have to store the account before they fail on the missing mail table,
    // and to report that failure once.
    for (const auto& store :
         {std::function([this] { click(save); }), std::function([this] { leave_the_tab(); })}) {
        store();
        EXPECT_EQ(selected("SELECT * FROM invoice_config"), QStringList{account});
        EXPECT_THAT(take_messages(), ElementsAre("no such table: email_config"));
    }
}

TEST_F(SettingsTab, WhatTheLoadDidNotShowStaysStoredUntilItIsEdited)
{
    const EncryptData cipher(ini.cipher_key);
    // Both rows are written as stored_exactly() gives them, with texts in quotes. The blanks
    // around the address and subject show whether a save replaced a value by a tidied one.
    const QString account = "1|'u1'|'" + cipher.encrypt("pw") + "'";
    const QString mailbox = "1|' me@qq.com'|'smtp.example.com'|'587'|'" + cipher.encrypt("code")
                            + "'|'发票 '|'正文\n\n'";
    const QString mailbox_at_start = "||||电子发票|电子发票，详见附件。";

    struct Case
    {
        const char* obstacle;
        std::function<std::function<void()>()> put_in_the_way; ///< gives what clears it
        const char* failure;
        QString shown;
        std::function<void(Ui_MainWindow&)> edit;
        QStringList stored;
    };
    const Case cases[] = {
        {"a transaction of another connection, while the account row is to be added",
         [] {
             // Reads pass that lock; the row that the load adds waits for it, and in vain.
             Database().execute("DELETE FROM invoice_config");
             // The connection is shared with the returned function, so it stays open and keeps its
             // write lock until that function commits.
             auto other = std::make_shared<Database>();
             other->execute("BEGIN IMMEDIATE");
             return [other] { other->execute("COMMIT"); };
         },
         "database is locked",
         "||" + mailbox_at_start,
         [](Ui_MainWindow& page) { page.lineEdit_7->setText("新标题"); },
         {QString(mailbox).replace("'发票 '", "'新标题'")}}, // and no account row: none is known
        {"the mail settings out of the way",
         [] {
             Database().execute("ALTER TABLE email_config RENAME TO elsewhere");
             return [] { Database().execute("ALTER TABLE elsewhere RENAME TO email_config"); };
         },
         "no such table: email_config",
         "u1|pw|" + mailbox_at_start,
         [](Ui_MainWindow& page) { page.plainTextEdit->setPlainText(" 新正文\n"); },
         {account, QString(mailbox).replace("'正文\n\n'", "' 新正文\n'")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.obstacle);
        Database().execute("DELETE FROM invoice_config");
        Database().execute("DELETE FROM email_config");
        Database().execute("INSERT INTO invoice_config VALUES(1, 'u1', ?)", {cipher.encrypt("pw")});
        Database().execute("INSERT INTO email_config VALUES(1, ' me@qq.com', 'smtp.example.com', "
                           "'587', ?, '发票 ', '正文' || char(10, 10))",
                           {cipher.encrypt("code")});
        // The obstacle stands only during the start. It is cleared before the edit, so a later
        // save could overwrite the stored values with the defaults on the page.
        const std::function<void()> clear = test.put_in_the_way();
        start(); // across the obstacle
        clear();
        EXPECT_THAT(take_messages(), Contains(test.failure));
        EXPECT_EQ(shown(), test.shown);

        form().tabWidget->setCurrentWidget(form().invoice_set_tab);
        test.edit(form());
        form().tabWidget->setCurrentWidget(form().invoice_tab);
        EXPECT_EQ(stored_exactly(), test.stored) << "on leaving the page";
        // Saving again, by either button, must not count the defaults on the page as edits. The
        // second button also tries a test mail, which gives the single message expected below,
        // since the page shows no server or sender.
        for (const char* store : {save, "pushButton_38"}) {
            click(store);
            EXPECT_EQ(stored_exactly(), test.stored) << store;
        }
        EXPECT_THAT(take_messages(), ElementsAre("请把邮件参数填写完整。"));
        quit();
    }
}

TEST_F(SettingsTab, TestMailGoesToTheSender)
{
    const Certificate certificate;
    SmtpServer server(certificate);
    // The certificate file and the mail call are replaced before the window starts, so that it
    // works with the test server from the beginning.
    ini.ca_file = certificate.ca_file();
    smtp = smtp_call_to(server);
    start();
    const auto test_mail = [this] {
        click("pushButton_38");
        return take_messages().join('|');
    };

    form().lineEdit_9->setText("nobody");
    EXPECT_EQ(test_mail(), "请填写有效的邮箱。");
    form().lineEdit_9->setText(SmtpServer::username);
    EXPECT_EQ(test_mail(), "请把邮件参数填写完整。");
    form().lineEdit_4->setText("127.0.0.1");
    form().lineEdit_5->setText("2525");
    form().lineEdit_6->setText(SmtpServer::password);
    // The call is led to the same test port for 2525 and for 465, so the number in the field
    // matters only for how the mail is sent. The settings are stored although the test mail
    // failed.
    EXPECT_EQ(test_mail(), "【注意】发件箱自测失败。请检查设置 发件箱配置。");
    EXPECT_THAT(stored().last(), HasText("|2525|"));
    form().lineEdit_5->setText("465");
    EXPECT_EQ(test_mail(), "发件箱测试成功。");

    const auto mail = server.mails().at(0);
    EXPECT_THAT(mail.recipients, ElementsAre(SmtpServer::username));
    // The text is the default body followed by a note that this mail has no attachment.
    EXPECT_EQ(mail.text, "电子发票，详见附件。测试邮件无附件。");

    server.stop();
    EXPECT_THAT(test_mail(), HasText("connect"));
}

} // namespace
} // namespace velmo
