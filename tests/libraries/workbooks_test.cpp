#include "libraries/library_workbooks.h"
#include "library_support.h"
#include "workbook/writer.h"

namespace velmo {
namespace {

const CellRow customer_titles{" 购方名称", "购方税号", "购方地址电话", "购方银行账号", "联系人"};

class LibraryWorkbooks : public DatabaseTest
{
protected:
    static QString import(void (*read)(const QString&), const CellRows& rows)
    {
        write_excel("in.xls", "任意", rows);
        return error_of([&] { read("in.xls"); });
    }
};

TEST_F(LibraryWorkbooks, AnExportHasTheFormatOfItsNameAndComesBackUnchanged)
{
    run_sql("INSERT INTO spbm VALUES(1, '123', 0.13, 'A4', '箱', 12, '1060105020000000000', "
            "'纸制品', 1, 3, '免税')");
    export_library(product_library(), "out.xls");
    export_library(product_library(), "out.xlsx");
    const QString cells =
        "商品编码 商品名称,税率,规格型号,计量单位,单价,商品编码,商品编码简称,"
        "税收优惠政策标志,零税率标志,优惠政策说明 ['123', 0.13, 'A4', '箱', 12.0, "
        "'1060105020000000000', '纸制品', 1.0, 3.0, '免税']";
    EXPECT_THAT(run_python(R"(
import openpyxl, xlrd
old = xlrd.open_workbook('out.xls').sheet_by_index(0)
print(old.name, ','.join(old.row_values(0)), old.row_values(1))
new = openpyxl.load_workbook('out.xlsx').active
titles, row = new.values
print(new.title, ','.join(titles), [c if isinstance(c, str) else float(c) for c in row])
)")
                    .split('\n', Qt::SkipEmptyParts),
                ElementsAre(cells, cells));

    import_product_workbook("out.xls");
    import_product_workbook("out.xlsx");
    EXPECT_THAT(query("SELECT * FROM spbm"),
                ElementsAre("3|123|0.13|A4|箱|12|1060105020000000000|纸制品|1|3|免税"));
}

TEST_F(LibraryWorkbooks, ABatchMatchGivesOnlyNameCodeAndRate)
{
    run_sql("INSERT INTO spbm(spmc, jldw) VALUES('钢　笔', '支')");
    import(import_product_workbook, {{"商品名称", "税收分类编码", "丙", "丁", "戊"},
                                     { " 钢　笔 ",
                                       106,
                                       "丙",
                                       "丁",
                                       "13%" }});
    EXPECT_THAT(query("SELECT * FROM spbm"), ElementsAre("2|钢　笔|13%||||106||||"));
}

TEST_F(LibraryWorkbooks, EveryCustomerRowIsCleanedAndReplacesItsNamesake)
{
    run_sql("INSERT INTO khbm(gfmc, gfyhzh) VALUES('东方', '东城支行'), ('南山', '旧')");
    import(import_customer_workbook, {customer_titles,
                                      {" 南山 ", "9144", "科技路 2号", {}, "王"},
                                      {},
                                      { "西湖",
                                        8,
                                        {},
                                        "西湖支行\n账号123" }});
    EXPECT_THAT(query("SELECT * FROM khbm ORDER BY id"),
                ElementsAre("1|东方|||东城支行|0", "3|南山|9144|科技路 2号||0", "4|||||0",
                            "5|西湖|8||西湖支行账号123|0"));
}

TEST_F(LibraryWorkbooks, ABadWorkbookChangesNothing)
{
    for (const char* name : {"a.XLS", "a.csv", ".xls", "a.xls/list"}) {
        EXPECT_EQ(error_of([&] { import_product_workbook(name); }), "格式错误。");
        EXPECT_EQ(error_of([&] { export_library(customer_library(), name); }), "格式错误。");
    }
    EXPECT_EQ(error_of([] { import_customer_workbook("none.xlsx"); }), "所选文件不存在。");
    EXPECT_THAT(import(import_product_workbook, {}), HasText("没有内容"));
    EXPECT_THAT(import(import_product_workbook, {customer_titles}), HasText("支持2种模板"));
    EXPECT_THAT(import(import_product_workbook, {{"商品名称", "税收分类编码"}, {"纸", "1", 3, 4}}),
                HasText("不足5列"));
    EXPECT_THAT(import(import_customer_workbook, {{"购方名称", "购方税号"}}),
                HasText("：\n购方名称,购方税号,购方地址电话,购方银行账号\n温馨提示"));

    run_python(R"(
import openpyxl
book = openpyxl.Workbook()
for row in ['购方名称', '购方税号', '购方地址电话', '购方银行账号'], ['甲'], ['乙', '#N/A']:
    book.active.append(row)
book.save('error.xlsx')
)");
    EXPECT_EQ(error_of([] { import_customer_workbook("error.xlsx"); }), "第3行含有错误值");
    EXPECT_THAT(query("SELECT id FROM spbm UNION SELECT id FROM khbm"), IsEmpty());
}

} // namespace
} // namespace velmo
