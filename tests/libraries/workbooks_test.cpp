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

TEST_F(LibraryWorkbooks, AProductExportIsAnXlsUnderEitherNameAndComesBackUnchanged)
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
import xlrd
for name in 'out.xls', 'out.xlsx':
    with open(name, 'rb') as file:
        assert file.read(4) == b'\xD0\xCF\x11\xE0', name
    sheet = xlrd.open_workbook(name).sheet_by_index(0)
    print(sheet.name, ','.join(sheet.row_values(0)), sheet.row_values(1))
)")
                    .split('\n', Qt::SkipEmptyParts),
                ElementsAre(cells, cells));

    import_product_workbook("out.xls");
    import_product_workbook("out.xlsx");
    EXPECT_THAT(query("SELECT * FROM spbm"),
                ElementsAre("3|123|0.13|A4|箱|12|1060105020000000000|纸制品|1|3|免税"));
}

TEST_F(LibraryWorkbooks, EveryPriceComesBackAsTheSameValueOfTheSameType)
{
    // 2 / 1.13 as an issuing program's list gives it, and others that need 17 digits: of the
    // prices n / 1.13 up to 1,000, 280 do.
    Values prices{
        2 / 1.13,   0.1 + 0.2, 0.12345678901234568, 123456789.12345679, 1.2345678901234567e-7,
        qint64(12), 12.5,      QString("13%"),      QString()};
    for (int n = 1; n <= 1000; ++n)
        prices.emplace_back(n / 1.13);
    {
        Database database;
        Transaction transaction(database);
        for (std::size_t row = 0; row < prices.size(); ++row)
            database.execute("INSERT INTO spbm(spmc, slv, dj) VALUES(?, ?, ?)",
                             {QString::number(row), prices[row], prices[row]});
        transaction.commit();
    }
    const QString stored = "SELECT spmc, slv, typeof(slv), dj, typeof(dj) FROM spbm ORDER BY id";
    const QStringList before = query(stored);
    export_library(product_library(), "out.xls");
    export_library(product_library(), "out.xlsx");

    for (const char* name : {"out.xls", "out.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run_python(R"(
import sys, xlrd
prices = [2 / 1.13, 0.1 + 0.2, 0.12345678901234568, 123456789.12345679, 1.2345678901234567e-7,
          12, 12.5, '13%', ''] + [n / 1.13 for n in range(1, 1001)]
column = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).col_values(4)[1:]
print(column == prices, sum(float('%.16g' % p) != p for p in prices[-1000:]))
)",
                             {name}),
                  "True 280\n");
        run_sql("DELETE FROM spbm");
        import_product_workbook(name);
        EXPECT_EQ(query(stored), before);
    }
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
