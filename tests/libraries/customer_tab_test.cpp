/*
 * Drives the customer tab through its buttons, queued dialog answers and cell edits, then compares
 * the messages, the visible names and the khbm table. Answers are queued before the click that
 * asks for them, and a question without an answer counts as dismissed. Where a write must fail, a
 * trigger refuses it, which shows whether the view, the settings and the table still agree.
 */
#include "support/goods_lists.h"
#include "tab_fixture.h"

namespace velmo {
namespace {

constexpr auto set_buyer = "pushButton_5";
constexpr auto set_seller = "pushButton_6";
constexpr auto smart_add = "pushButton_12";

class CustomerTabTest : public TabTest
{
protected:
    // The two customers are stored before the window starts, so the view has them from the
    // beginning, as rows 0 and 1.
    CustomerTabTest()
    {
        run_sql("INSERT INTO khbm(gfmc, gfsh) VALUES('东方', '91'), ('南山', '92')");
        start();
    }

    QTableView& customers() { return *form().khbm_tableView; }
};

TEST_F(CustomerTabTest, RowsAreAddedEditedSearchedAndDeleted)
{
    click("pushButton_13");
    // The new row still has no name, so the message appears although the tax number is stored,
    // without its ordinary and wide blanks. The next edit repeats a name already in use, which is
    // stored with "(1)" behind it.
    EXPECT_THAT(edit(customers(), 2, 2, " 9　3 "),
                ElementsAre("错误：当前购方名称:\"\"重复或空白，请修改或删除。"));
    EXPECT_THAT(edit(customers(), 2, 1, "东方"), ElementsAre(HasText("\"东方\"")));
    EXPECT_THAT(query("SELECT * FROM khbm WHERE id = 3"), ElementsAre("3|东方(1)|93|||0"));

    answer_input("东");
    click("pushButton_9");
    // The search for "东" leaves 东方 and 东方(1), so row 1 is the copy. The search still holds after
    // the delete, which is why 南山 does not show up again.
    select(customers(), 1);
    answer_box(QMessageBox::Yes);
    EXPECT_THAT(press("pushButton_14"),
                ElementsAre("确定要删除：东方(1)等，共1行?", "删除已完成。"));
    EXPECT_THAT(shown(customers()), ElementsAre("东方"));

    click("pushButton_15"); // dismissed
    EXPECT_EQ(query("SELECT id FROM khbm").size(), 2);
    answer_box(QMessageBox::Yes);
    click("pushButton_15");
    EXPECT_THAT(shown(customers()), IsEmpty());
}

TEST_F(CustomerTabTest, APasteReplacesItsNamesakeOrLeavesItAlone)
{
    answer_input("南");
    click("pushButton_9"); // a search that would hide the new row
    answer_input("名称：东方\n地址：东路");
    // The message lists name, tax number, address and bank, with an empty line for each part that
    // the paste did not give. The search is dropped so that the new row can be seen.
    EXPECT_THAT(press(smart_add), ElementsAre("添加成功，请检查填写是否正确：\n东方\n\n东路\n"));
    EXPECT_THAT(shown(customers()), ElementsAre("南山", "东方"));

    // Only inserts are refused. 南山 keeps its id and tax number, so removing the namesake and
    // adding the new row succeed or fail together.
    refuse("INSERT ON khbm");
    answer_input("名称：南山");
    EXPECT_THAT(press(smart_add), ElementsAre("添加失败。可能是购方名称重复，请先删除旧的数据。"));
    EXPECT_THAT(query("SELECT * FROM khbm"), ElementsAre("2|南山|92|||0", "3|东方||东路||0"));
}

TEST_F(CustomerTabTest, TaxNumbersAreShownWhole)
{
    constexpr int column = 2;
    edit(customers(), 0, column, "91110000MAWMQG2W3D");
    edit(customers(), 1, column, "12345678901234567890");
    // QTableView makes sizeHintForColumn protected, while it is public in the base class, hence
    // the reference to the base.
    const QAbstractItemView& view = customers();
    EXPECT_GE(customers().columnWidth(column), view.sizeHintForColumn(column));
}

TEST_F(CustomerTabTest, ADefaultChangesOnlyOnceItIsStored)
{
    EXPECT_THAT(press(set_seller), ElementsAre("设置失败。请先选择一行数据，再点击“设置销方”。"));
    select(customers(), 0);
    EXPECT_THAT(press(set_buyer), ElementsAre("设置默认购方信息成功，已设置为：东方"));
    select(customers(), 1);
    EXPECT_THAT(press(set_seller), ElementsAre("设置默认销方信息成功，已设置为：南山"));
    EXPECT_THAT(query("SELECT current_gfmc, current_xfmc FROM config"), ElementsAre("东方|南山"));

    // 南山 is still selected here. A default taken over before it was stored would show in the
    // settings or in the label.
    refuse("UPDATE ON config");
    EXPECT_THAT(press(set_buyer), ElementsAre("refused"));
    EXPECT_EQ(window().settings().current_gfmc, "东方");
    EXPECT_EQ(form().gfmc_label->text(), "东方");
}

TEST_F(CustomerTabTest, FilesAndImportedListsFillTheView)
{
    answer_file("out.xlsx");
    EXPECT_THAT(press("pushButton_10"), ElementsAre("导出Excel成功。"));
    write_gbk("list.xml", "<Data TYPE='KEHUBIANMA'><KHXX><Row MC='西湖' NSRSBH='' DZ='' YHZH=''/>"
                          "</KHXX></Data>");
    answer_file("list.xml");
    EXPECT_THAT(press("pushButton_8"), ElementsAre("导入成功。\n如有重复，则替换。"));
    // The workbook was written before 西湖 came in. Reading it back replaces 东方 and 南山 with new
    // rows, which therefore follow 西湖.
    answer_file("out.xlsx");
    EXPECT_THAT(press("pushButton_11"), ElementsAre(HasText("导入Excel成功")));
    EXPECT_THAT(shown(customers()), ElementsAre("西湖", "东方", "南山"));

    list_codes();
    click("is_match_gfxx_checkBox");
    // The buyer in the template is not in the table yet, and reading the data adds it as the last
    // row.
    write_full_template("gfmc=北海 gfsh=91110000MA01AB2K3D sl=1 hsdj=1");
    EXPECT_THAT(press("read_data_pushButton"), ElementsAre("数据读入成功。"));
    EXPECT_THAT(shown(customers()), ElementsAre("西湖", "东方", "南山", "北海"));
}

using CustomerTabSetUp = TabTest;

TEST_F(CustomerTabSetUp, AFailureShowsItsOwnBoxAndTheOtherTabsWork)
{
    run_sql("INSERT INTO spbm(spmc) VALUES('纸')");
    // The table disappears before the window starts, so both places that read it during start-up
    // report the error, while the product tab still fills.
    run_sql("ALTER TABLE khbm RENAME TO away");
    start();
    EXPECT_THAT(take_messages(), ElementsAre("get_config_from_interface error:no such table: khbm",
                                             "no such table: khbm"));
    EXPECT_EQ(form().khbm_tableView->model()->rowCount(), 0);
    EXPECT_THAT(shown(*form().spbm_tableView), ElementsAre("纸"));
}

} // namespace
} // namespace velmo
