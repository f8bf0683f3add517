/*
 * Drives the product tab and the classification tab through the form and compares messages,
 * visible cells and the spbm table. A product asks for a code on one tab, waits while the user
 * looks it up on the other, and receives the code picked there. Other cases cover sorting,
 * searching, editing, deleting, batch coding, imports and the coding service, which a local HTTPS
 * server plays. Tables, files and settings are prepared before the window starts, and dialog
 * answers are queued before the click that needs them.
 */
#include "support/goods_lists.h"
#include "support/servers.h"
#include "tab_fixture.h"
#include "workbook/writer.h"

#include <QClipboard>
#include <QTimer>

namespace velmo {
namespace {

// Names of widgets in the form, by which the tests find the buttons.
constexpr auto add = "pushButton_23";
constexpr auto remove = "pushButton_16";
constexpr auto clear = "pushButton_17";
constexpr auto repair = "pushButton_20";
constexpr auto rebuild = "pushButton_25";
constexpr auto ask_for_code = "pushButton_26";
constexpr auto batch = "pushButton_29";
constexpr auto set_code = "pushButton_2";
constexpr auto show_all_codes = "pushButton_3";
constexpr auto import_simple = "read_simple_data_pushButton";

// Positions in the product view, which match the columns of spbm: id and name come before the
// rate.
constexpr int rate_column = 2;
constexpr int code_column = 6;
constexpr int short_name_column = 7;

// Shown when a code is picked while no product is waiting for one.
constexpr auto nothing_waits = "“商品编码”未选中任何行数据。\n请先切换到“商品编码”，选择一行。";

class ProductTabTest : public TabTest
{
protected:
    void start_with_products()
    {
        list_codes();
        // The names differ in case and one holds a quote, which the sorting and searching tests
        // rely on. The ids are 1 to 3 in this order.
        run_sql("INSERT INTO spbm(spmc) VALUES('b纸'), ('c''笔'), ('A纸')");
        start();
    }

    void start_as_installed()
    {
        // The files have to be in place before the window and the first import look for them,
        // while the check box exists only after the start.
        copy_sample_templates();
        copy_sample_classification();
        start();
        click("is_match_spbm_checkBox");
    }

    QTableView& products() { return *form().spbm_tableView; }
    QTableView& codes() { return *form().spbmall_tableView; }

    void search(const QString& text)
    {
        answer_input(text);
        click("pushButton_22");
    }

    QStringList search_codes(const QString& keyword)
    {
        form().keyword_lineEdit->setText(keyword);
        QTest::keyClick(form().keyword_lineEdit, Qt::Key_Return);
        return take_messages();
    }

    void enter_account()
    {
        form().lineEdit->setText("tester");
        form().lineEdit_3->setText("secret");
    }
};

TEST_F(ProductTabTest, AnImportStopsOnUncodedNamesAndPassesOnceTheirCodesArePicked)
{
    start_as_installed();
    // The first import loads the classification, stores the three names without codes and then
    // stops. Those rows are what the loop below works on.
    EXPECT_THAT(press(import_simple),
                ElementsAre("商品编码更新检查完成。", HasText("存在空白或错误的商品编码")));
    ASSERT_THAT(shown(products()), ElementsAre("复印纸", "签字笔", "笔记本电脑"));

    int row = 0;
    // One turn per product: asking for a code switches to the classification tab, and setting it
    // switches back. The first keyword has an ordinary and a wide blank around it, which the
    // search has to ignore.
    for (const char* keyword : {" 复印纸　", "笔类", "电子计算机"}) {
        select(products(), row++);
        click(ask_for_code);
        EXPECT_EQ(form().tabWidget->currentWidget(), form().spbmall_tab);
        search_codes(keyword);
        select(codes(), 0);
        EXPECT_THAT(press(set_code), ElementsAre("设置成功。"));
        EXPECT_EQ(form().tabWidget->currentWidget(), form().spbm_tab);
    }
    EXPECT_THAT(shown(products(), short_name_column), ElementsAre("纸制品", "文具", "电子计算机"));
    // The same import now goes through, and the classification is not loaded a second time.
    EXPECT_THAT(press(import_simple), ElementsAre("数据读入成功。"));
}

TEST_F(ProductTabTest, TheServiceCodesNamesDuringAnImportAndOnCommand)
{
    const Certificate certificate;
    HttpServer server(certificate);
    ini.ca_file = certificate.ca_file();
    ini.smart_coding_url = server.address();
    // The answers are used up in this order: the import, a failed request, a good one, and the
    // balance. The press without an account must therefore fail before it sends anything, or the
    // later answers would shift.
    server.answer(
        {{R"({"code": "0000", "smart_spbm_amount": 9, "data": [["复印纸", ["106010502"]],
                        ["签字笔", ["999"]], ["笔记本电脑", ["109050901"]]]})"},
         {"Unauthorized Access"},
         {R"({"code": "0000", "smart_spbm_amount": 8, "data": [["签字笔", ["106040102"]]]})"},
         {R"({"code": "0000", "data": {"smart_spbm_amount": 7}})"}});
    start_as_installed();
    EXPECT_THAT(press("pushButton_27"), ElementsAre("获取失败。原因：账号或密码为空。"));
    enter_account();

    // The code 999 is not accepted: it is named in the message and its product stays blank, while
    // the two good codes from the same answer are stored at full length.
    EXPECT_THAT(press(import_simple), ElementsAre("商品编码更新检查完成。", HasText("签字笔,999")));
    EXPECT_EQ(form().label_5->text(), "9");
    EXPECT_THAT(shown(products(), code_column), ElementsAre(paper_code, "", "1090509010000000000"));

    EXPECT_THAT(press("pushButton_27"), ElementsAre(HasText("获取智能编码失败。")));
    EXPECT_THAT(press("pushButton_27"), ElementsAre("智能编码查询完成，最新余量：8"));
    // Only the name that is still blank is sent. Once it has its code, the next press finds
    // nothing to ask for and leaves the last answer for the balance.
    EXPECT_EQ(server.requests().back().body, R"(["签字笔"])");
    EXPECT_THAT(press("pushButton_27"), ElementsAre(HasText("无空白的商品名称")));
    EXPECT_THAT(press("pushButton_30"), ElementsAre("查询完成，余量：7"));
    EXPECT_EQ(form().label_5->text(), "7");
    EXPECT_THAT(press(import_simple), ElementsAre("数据读入成功。"));
}

TEST_F(ProductTabTest, APickedCodeGoesToItsProductWhereverThatIsShown)
{
    start_with_products();
    EXPECT_THAT(press(set_code), ElementsAre("未选中任何行数据。"));
    select(codes(), 0);
    EXPECT_THAT(press(set_code), ElementsAre(nothing_waits));

    select(products(), 0);
    // b纸 starts to wait. Sorting then moves it and the search hides it, so the code has to follow
    // the product and not the row number.
    click(ask_for_code);
    sort(products());
    search("笔");
    refuse("UPDATE OF spbm ON spbm");
    // A refused update leaves the product waiting, so the second press needs no new request.
    // Success ends the wait, as the last line shows.
    EXPECT_THAT(press(set_code), ElementsAre("refused"));
    EXPECT_THAT(query("SELECT spbmjc FROM spbm"), ElementsAre("", "", ""));
    run_sql("DROP TRIGGER refusal");
    EXPECT_THAT(press(set_code), ElementsAre("设置成功。"));
    EXPECT_THAT(query("SELECT spmc, spbm, spbmjc FROM spbm WHERE spbm != ''"),
                ElementsAre("b纸|1060105020000000000|纸制品"));
    EXPECT_THAT(press(set_code), ElementsAre(nothing_waits));
}

TEST_F(ProductTabTest, NoOtherProductTakesThePlaceOfOneThatWaited)
{
    start_with_products();
    select(codes(), 0);
    select(products(), 2);
    click(ask_for_code);
    // The product is deleted behind the window's back, so its absence has to be noticed when the
    // code is set.
    run_sql("DELETE FROM spbm WHERE id = 3");
    EXPECT_THAT(press(set_code), ElementsAre(nothing_waits));

    select(products(), 0);
    click(ask_for_code);
    answer_box(QMessageBox::Yes);
    // Clearing the table starts the ids at 1 again, so the new product gets the id of the one that
    // waited. The wait has to end with the clearing, because the id alone would let the code land
    // on the wrong product.
    EXPECT_THAT(press(clear), ElementsAre("确定要删除所有记录?"));
    click(add);
    type(products(), "新");
    EXPECT_THAT(press(set_code), ElementsAre(nothing_waits));
    EXPECT_THAT(query("SELECT id, spmc, spbm FROM spbm"), ElementsAre("1|新|NULL"));
}

TEST_F(ProductTabTest, SearchAndSortLastUntilTheNextOne)
{
    start_with_products();
    search("'");
    EXPECT_THAT(shown(products()), ElementsAre("c'笔"));
    // "_" stands for any one character and case is ignored, so "a_" finds A纸.
    search("a_");
    EXPECT_THAT(shown(products()), ElementsAre("A纸"));
    search("纸");
    sort(products());
    // The repair reloads the view, and both the search and the sort have to outlast that. A second
    // sort turns the order round.
    EXPECT_THAT(press(repair), ElementsAre("商品编码检查修复完成。"));
    EXPECT_THAT(shown(products()), ElementsAre("A纸", "b纸"));
    sort(products());
    // Cancelling the search dialog shows all rows again but keeps the sort.
    click("pushButton_22"); // cancelled
    EXPECT_THAT(shown(products()), ElementsAre("c'笔", "b纸", "A纸"));
}

TEST_F(ProductTabTest, TheEditorOpensOnTheAddedRowUnderAnySortAndSearch)
{
    start_with_products();
    sort(products());
    search("纸");
    click(add);
    // The second click replaces the unnamed row of the first: only id 5 is left and 4 is gone.
    // Adding also drops the search, so c'笔 is back, and the new row stands on top although its
    // name would sort elsewhere.
    click(add);
    EXPECT_THAT(type(products(), " 新　货\t"), IsEmpty());
    EXPECT_THAT(shown(products()), ElementsAre("新货", "A纸", "b纸", "c'笔"));
    EXPECT_THAT(query("SELECT id, spmc FROM spbm WHERE id > 3"), ElementsAre("5|新货"));
}

TEST_F(ProductTabTest, TheViewShowsOnlyWhatAnEditHasStored)
{
    start_with_products();
    const QString taken = "错误：当前商品名称:\"b纸\"重复或空白。请修改或删除。";
    // Without its blank the name is taken, so the row is stored as b纸(1) and the editor opens
    // again. When the third row then asks for b纸, that substitute is in use as well, and it keeps
    // its old name.
    EXPECT_THAT(edit(products(), 1, 1, " b纸"), ElementsAre(taken));
    EXPECT_TRUE(editor(products()));
    EXPECT_THAT(edit(products(), 2, 1, "b纸"), ElementsAre(taken));
    EXPECT_THAT(shown(products()), ElementsAre("b纸", "b纸(1)", "A纸"));

    // Values are normalised when stored: "0.130" becomes 0.13, and the code loses its blanks but
    // is not filled up to full length.
    EXPECT_THAT(edit(products(), 0, rate_column, "0.130"), IsEmpty());
    EXPECT_THAT(edit(products(), 0, code_column, " 106\t"), IsEmpty());
    refuse("UPDATE ON spbm");
    EXPECT_THAT(edit(products(), 0, rate_column, "0.09"),
                ElementsAre("changeItem error:refused\n"));
    // The view goes back to the stored rate and does not keep the refused one.
    EXPECT_EQ(shown(products(), rate_column).front(), "0.13");
    EXPECT_THAT(query("SELECT slv, spbm FROM spbm WHERE id = 1"), ElementsAre("0.13|106"));
}

TEST_F(ProductTabTest, ADeleteTakesTheChosenRowsOrNone)
{
    start_with_products();
    EXPECT_THAT(press(remove), ElementsAre("未选中任何行。"));
    sort(products());
    // After the sort the first two rows are A纸 and b纸, which have the ids 3 and 1.
    select(products(), 0, 2);
    const QString question = "确定要删除：\"A纸\"等，共2行?";
    EXPECT_THAT(press(remove), ElementsAre(question)); // dismissed

    // Only b纸 is refused, so the three remaining rows show that deleting A纸 was undone with it.
    refuse("DELETE ON spbm WHEN old.spmc = 'b纸'");
    answer_box(QMessageBox::Yes);
    EXPECT_THAT(press(remove), ElementsAre(question, "refused"));
    EXPECT_EQ(query("SELECT id FROM spbm").size(), 3);

    run_sql("DROP TRIGGER refusal");
    // The timer fires in the event loop of the message box and reverses the order. The rows have
    // to be fixed before the question, otherwise c'笔 would be deleted in place of A纸.
    QTimer::singleShot(0, &window(), [this] { sort(products()); }); // while the question is open
    answer_box(QMessageBox::Yes);
    EXPECT_THAT(press(remove), ElementsAre(question, "删除已完成。"));
    EXPECT_THAT(shown(products()), ElementsAre("c'笔"));
}

TEST_F(ProductTabTest, ABatchCodesOnlyTheRowsInSight)
{
    start_with_products();
    // The search hides c'笔, which keeps its NULL, while the two visible products get the code and
    // its short name.
    search("纸");
    answer_input("106010502");
    EXPECT_THAT(press(batch), ElementsAre("批量设置空白行商品编码，完成。"));
    EXPECT_THAT(query("SELECT spbmjc FROM spbm"), ElementsAre("纸制品", "NULL", "纸制品"));
}

TEST_F(ProductTabTest, ABatchThatMeetsAProductWithoutANameOpensTheEditorOnTheCurrentCell)
{
    list_codes();
    run_sql("INSERT INTO spbm(spmc) VALUES('a'), ('')");
    start();
    // The current cell is put on the rate on purpose. The editor has to open there and not on the
    // missing name, and both products are coded in spite of the message.
    products().setCurrentIndex(products().model()->index(0, rate_column));
    answer_input("106010502");
    EXPECT_THAT(press(batch), ElementsAre("错误：当前商品名称:\"\"重复或空白。请修改或删除。",
                                          "批量设置空白行商品编码，完成。"));
    ASSERT_TRUE(editor(products()));
    EXPECT_EQ(products().currentIndex(), products().model()->index(0, rate_column));
    EXPECT_THAT(query("SELECT spmc, spbm FROM spbm"),
                ElementsAre(QString("a|") + paper_code, QString("|") + paper_code));
}

TEST_F(ProductTabTest, CodesSurviveUntilThereIsAClassificationToJudgeThemBy)
{
    start();
    // With neither products nor a classification the repair has nothing to report.
    EXPECT_THAT(press(repair), IsEmpty());
    write_excel("in.xlsx", "表",
                {{"商品名称", "税收分类编码"}, {"汽油", "10701010101", 3, 4, 0.13}, {"误", "9"}});
    answer_file("in.xlsx");
    EXPECT_THAT(press("pushButton_24"), ElementsAre("导入Excel成功，已去除重复项。"));
    EXPECT_THAT(press(repair), ElementsAre("税收分类编码库为空，请先点击“编码库更新”。"));
    // The import filled both codes up to 19 digits, and the repair left them alone, even the one
    // that no classification will list.
    EXPECT_THAT(shown(products(), code_column),
                ElementsAre("1070101010100000000", "9000000000000000000"));

    EXPECT_THAT(press(rebuild), ElementsAre(HasText("/spfwssflbm.xml文件不存在")));
    write_bytes(paths::classification_file, "<");
    EXPECT_THAT(press(rebuild), ElementsAre(HasText("update_spbmall error:\n")));
    // The depth shows that the limit on nesting works before the stack runs out.
    write_bytes(paths::classification_file,
                QByteArray("<R>").repeated(100'000) + QByteArray("</R>").repeated(100'000));
    EXPECT_THAT(press(rebuild), ElementsAre("update_spbmall error:\nXML元素嵌套超过64层。"));
    copy_sample_classification();
    EXPECT_THAT(press(rebuild), ElementsAre("更新商品编码基础数据库完成。"));
    EXPECT_THAT(press("pushButton_28"), ElementsAre("变更石油类完成。"));
    // Now that there are codes to compare with, the product whose code is not listed has no short
    // name.
    EXPECT_THAT(shown(products(), short_name_column), ElementsAre("石油制品", ""));
}

TEST_F(ProductTabTest, ListsComeInAndWorkbooksGoOut)
{
    start();
    EXPECT_THAT(press("pushButton_21"), IsEmpty()); // cancelled
    // The extension is compared with its case, so list.TXT is refused and the same content passes
    // as list.txt. Three empty lines take the place of the heading, and the row has 17 fields.
    for (const char* name : {"list.TXT", "list.txt"}) {
        write_gbk(name, "\n\n\n0~~纸" + QString("~~").repeated(15));
        answer_file(name);
        click("pushButton_21");
    }
    EXPECT_THAT(take_messages(), ElementsAre("格式错误，商品编码文件应为txt、xml格式。",
                                             "导入完成。\n如有重复，则替换。"));
    EXPECT_THAT(shown(products()), ElementsAre("纸"));

    answer_file("out.xls");
    EXPECT_THAT(press("pushButton_19"), ElementsAre("导出Excel成功。"));
    // There is no folder of that name, so the workbook cannot be written and the error is shown.
    answer_file("no/out.xls");
    EXPECT_THAT(press("pushButton_19"), ElementsAre(HasText("downloadExcel error:\n")));
}

TEST_F(ProductTabTest, CodesAreSearchedAndCopied)
{
    start_with_products();
    // The quote is taken as part of the keyword. If it ended the SQL string, the condition would
    // hold for all codes and no message would appear.
    EXPECT_THAT(search_codes("' OR 1 --"),
                ElementsAre("未找到相关项目。\n请修改关键词后，再进行查询。"));
    click(show_all_codes);
    select(codes(), 1);
    // The signal is sent directly, which spares the test from working out where the cell lies on
    // the screen.
    Q_EMIT codes().doubleClicked(codes().currentIndex());
    EXPECT_THAT(take_messages(), ElementsAre("复制商品编码成功。"));
    EXPECT_EQ(QApplication::clipboard()->text(), "1010112030000000000");
    // An editable cell could open an editor on the double click that is meant to copy.
    EXPECT_FALSE(codes().currentIndex().flags().testFlag(Qt::ItemIsEditable));
}

} // namespace
} // namespace velmo
