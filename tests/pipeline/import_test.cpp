/*
 * Checks both import templates at two levels. The reader tests build a Sheet in memory and call
 * read_full_template or read_simple_template, which clean the cells, fill in what lines inherit
 * and throw on bad input. The job tests write real workbooks and call read_data_to_db or
 * read_simple_data_to_db, which hand a stop back as the text of a report. Warnings travel
 * separately, through the Reporter that the caller passes in.
 */
#include "core/files.h"
#include "core/goods_table.h"
#include "core/schema.h"
#include "pipeline/import/import_job.h"
#include "pipeline/import/templates.h"
#include "support/goods_lists.h"
#include "support/line_text.h"
#include "support/testing.h"
#include "workbook/writer.h"

namespace velmo {
namespace {

using testing::ElementsAre;

// Being the default of read_full, it turns an unexpected warning into a test failure.
const Reporter no_reports = [](const WorkerReport& report) { ADD_FAILURE() << report.text; };

StoredRows read_full(const QString& list, const QString& choices = {},
                     const Reporter& report = no_reports)
{
    return read_full_template(Sheet(full_template(list)), settings_of(choices), report);
}

// The word in the first row is a filler for the titles, which this reader doesn't check;
// read_simple_data_to_db does.
StoredRows read_simple(const CellRow& line, const QString& choices = {})
{
    return read_simple_template(Sheet({{"titles"}, line}), settings_of(choices));
}

// Only a leading *category* goes: *x*y*z leaves y*z, and *蔬菜* stays since nothing would be left. A
// name made of control characters is blank and drops its line. A line without a buyer takes over
// the buyer's details from above, so 巷 becomes 街, but it doesn't take the remark.
TEST(FullTemplate, CleansEveryLine)
{
    const QString long_name(50, u'纸');
    const struct
    {
        QString list, choices, expected;
    } cases[] = {
        {"spmc=*蔬菜*白菜 | spmc=*蔬菜* | spmc=*x*y*z | spmc=** | spmc=a*b*c", "",
         "spmc=白菜 | spmc=*蔬菜* | spmc=y*z | spmc=** | spmc=a*b*c"},
        {"spmc=\x01 slv=7 | spmc=甲\u3000乙\x7f yhzcsm=a\tb", "", "spmc=甲乙 yhzcsm=a\tb"},
        {"slv=13 sl=1,200.5 | slv=6% | slv=\u00a0免税 lslbz=3", "",
         "slv=0.13 sl=1200.5 | slv=0.06 sl= | slv=0.0 syyhzcbz=1 lslbz=1 yhzcsm=免税"},
        {"gfdzdh=路 | gfmc=A gfdzdh=街 bz=x\\ny | gfdzdh=巷 | sl=1", "",
         "gfmc= gfdzdh=路 | gfmc=A bz=x\ny | gfmc=A gfdzdh=街 bz= | gfmc=A gfdzdh=街"},
        {"syyhzcbz=10 lslbz=是", "", "syyhzcbz=1 lslbz="},
        {QString("spmc=%1 ggxh=%1 jldw=%1").arg(long_name), "",
         QString("spmc=%1 ggxh=%2 jldw=%3")
             .arg(long_name.left(46), long_name.left(20), long_name.left(16))},
        {QString("spmc=%1 ggxh=%1 jldw=%1").arg(long_name), "电子 百望",
         QString("spmc=%1 ggxh=%2 jldw=%3")
             .arg(long_name.left(45), long_name.left(18), long_name.left(10))},
    };
    for (const auto& [list, choices, expected] : cases)
        EXPECT_EQ(written_like(expected, read_full(list, choices)), expected);
}

TEST(FullTemplate, RefusesABadList)
{
    const QString remark(231, 'r');
    const struct
    {
        QString list, choices, message;
    } cases[] = {
        {"sl=三 spmc=-", "",
         "完整/自定义模板的\"数量\"列，数字类型错误：“三”\n请修改后，重新导入。"},
        {"je=#N/A", "", "\"金额\"列，数字类型错误：“#N/A”"},
        {"gfmc=#REF!", "", "\"购方名称\"列，数字类型错误：“#REF!”"},
        {"hsdj=nan", "", "\"含税单价\"列，数字类型错误：“nan”"},
        {"slv=-inf", "", "\"税率\"列，数字类型错误：“-inf”"},
        {"spmc=-", "", "没有导入任何有效数据。请检查。"},
        {"bz=" + remark, "电子",
         "导入失败。\n原因：备注超过限定的长度230字节，请删减后再导入。\n备注内容：\n"
             + remark.left(80) + "…"},
        {"kce=5 zklv=0.1", "", "【导入失败】如果填了扣除额，则折扣必须为0。"},
        {"kce=5 zk=0", "不含税",
         "模板中包含扣除额，则单价类型必须设置为：含税。\n"
         "模板中包含扣除额，则自动拆分累加，必须设置为：不勾选。\n"
         "如果是误填到“扣除额”列，请先清空“扣除额”列的内容。"},
        {"gfsh=91-1", "", "税号91-1的内容不正确，税号必须是字母或数字。"},
        {"syyhzcbz=2", "", "优惠政策标识2内容不正确，可选范围【空，0,1】"},
        {"lslbz=4", "", "零税率标识4内容不正确，可选范围（空,0,1,2,3）"},
        {"slv=-", "", "税率“”填写不正确，或未填写，请检查。"},
        {"sl=1 | spmc=- | slv=100", "", "导入失败。原因：模板中第2行税率:1.0不合法。"},
    };
    for (const auto& bad : cases)
        EXPECT_THAT(error_of([&] { read_full(bad.list, bad.choices); }), HasText(bad.message));
}

// The report names ten numbers in list order, repeats included: the long one and nine of the
// twelve 7s. It quotes the long number uncut, although the stored one is cut to 20 characters.
TEST(FullTemplate, WarnsOfTheFirstTenOddTaxNumbers)
{
    const QString too_long(21, '9');
    std::vector<WorkerReport> reports;
    const StoredRows rows = read_full(
        "gfmc=A gfsh=" + too_long + " | gfsh=123456789012345" + QString(" | gfsh=7").repeated(12),
        "", [&](const WorkerReport& report) { reports.push_back(report); });

    EXPECT_EQ(rows.front().text(Field::gfsh), too_long.left(20));
    EXPECT_THAT(
        reports,
        ElementsAre(WorkerReport{
            ReportCode::Notice,
            "税号长度不正确，合理范围为：(0, 15, 17, 18, 20)。\n部分长度错误的税号如下：\n"
                + too_long + QString("\n7").repeated(9) + "\n如果税号检查正确，可忽略此提示。"}));
}

// Eighteen characters are an accepted length, yet full-width digits take more room and are cut, so
// the warning can't rest on the number of characters alone.
TEST(FullTemplate, WarnsOfATaxNumberThatIsCutForItsWidth)
{
    const QString full_width(18, u'９');
    QString warning;
    read_full("gfmc=A gfsh=" + full_width, "",
              [&](const WorkerReport& report) { warning = report.text; });

    EXPECT_TRUE(warning.contains('\n' + full_width + '\n'));
}

// The same two cells, 2.5 and 2500, fill hsdj and hsje by default, and dj and je under 不含税; the
// other pair stays blank.
TEST(SimpleTemplate, ThePriceTypeSaysWhatItsNumbersAre)
{
    const CellRow line{"*纸*纸", "A4", "箱", "1,000", 2.5, 13, 2500};
    for (const auto& [choices, expected] :
         {std::pair{"", "djh=1 spmc=纸 jldw=箱 sl=1000.0 slv=0.13 hsdj=2.5 hsje=2500.0 dj= je="},
          std::pair{"不含税", "ggxh=A4 hsdj= hsje= dj=2.5 je=2500.0"}})
        EXPECT_EQ(written_like(expected, read_simple(line, choices)), expected);

    const QString exempt = "slv=0.0 syyhzcbz=1 lslbz=1 yhzcsm=免税";
    EXPECT_EQ(written_like(exempt, read_simple({"菜", {}, {}, 1, 1, " 免税 "})), exempt);
}

// The rate is read more strictly than in the full template: 13% as text is refused here, while the
// full one reads 6% as 0.06.
TEST(SimpleTemplate, RefusesABadLine)
{
    const std::pair<CellRow, QString> cases[] = {
        {{{}, {}, {}, "abc"}, "简易模板的\"数量\"列，数字类型错误：“abc”。\n请修改后，重新导入。"},
        {{"纸", {}, {}, 1, 1, Cell::error("#N/A")}, "\"税率\"列，数字类型错误：“#N/A”"},
        {{"纸", {}, {}, 1, 1, "nan"}, "\"税率\"列，数字类型错误：“nan”"},
        {{"纸", {}, {}, 1, 1, "13%"}, "税率“13%”填写不正确，或未填写，请检查。"},
        {{"纸", {}, {}, 1, 1, "17"}, "导入失败。原因：模板中第1行税率:0.17不合法。"},
    };
    for (const auto& bad : cases)
        EXPECT_THAT(error_of([&] { read_simple(bad.first); }), HasText(bad.second));
}

// The checks run from the file inwards: presence, format, titles, then the lines and the database.
// An empty sheet and wrong titles differ in their message by the final colon alone. An empty coder
// is enough, because these runs stop before one is needed.
TEST(ImportJob, TellsWhatIsWrongWithTheWorkbook)
{
    const auto full = [] { return read_data_to_db({}, {}, no_reports).text; };
    const auto simple = [] { return read_simple_data_to_db({}, {}, no_reports).text; };
    const QString simple_titles_message = "导入简易模板失败，请检查模板标题是否正确：\n"
                                          "商品名称,规格型号,计量单位,数量,单价,税率,金额";

    EXPECT_THAT(full(), HasText("请选择有效的excel文件。" + full_path("清单模板-完整.xls")));
    write_bytes(paths::full_template, "not a workbook");
    EXPECT_EQ(full(), "模板格式不正确，请使用原始模板。");
    write_excel(paths::full_template, "完整模板", {{"单据号"}});
    EXPECT_THAT(full(), HasText("导入完整模板失败，请检查模板标题是否正确：\n单据号,购方名称,"));

    write_excel(paths::simple_template, "简易模板", {});
    EXPECT_EQ(simple(), simple_titles_message + "：");
    write_excel(paths::simple_template, "简易模板", {{"品名"}});
    EXPECT_EQ(simple(), simple_titles_message);

    write_full_template("sl=1 hsdj=1"); // and no database
    EXPECT_THAT(full(), HasText("read_data_to_db error:traceback:\n"));
}

// Without the cut, a single cell could put 32,767 characters into a message.
TEST(ImportJob, QuotesACellOfAnyLengthToEightyCharacters)
{
    const QString text(32'767, u'x'); // the most that a cell of an .xls workbook holds
    const QString quote = QString(80, u'x') + "…";
    for (const auto& [field, title] :
         {std::pair{"sl", "数量"}, std::pair{"hsdj", "含税单价"}, std::pair{"slv", "税率"}}) {
        write_full_template(QString("%1=%2").arg(field, text));
        EXPECT_EQ(read_data_to_db({}, {}, no_reports).text,
                  QString("完整/自定义模板的\"%1\"列，数字类型错误：“%2”\n请修改后，重新导入。")
                      .arg(title, quote));
    }

    // The first row starts empty and takes its titles from simple_titles, so that the job's title
    // check passes and the bad rate is reached.
    CellRows simple{{}, {"纸", {}, {}, 1, 1, text}};
    for (const QString& title : simple_titles())
        simple.front().push_back(title);
    write_excel(paths::simple_template, simple_sheet_name, simple);
    EXPECT_EQ(read_simple_data_to_db({}, {}, no_reports).text,
              "税率“" + quote + "”填写不正确，或未填写，请检查。");

    std::vector<WorkerReport> reports;
    read_full("gfsh=" + text + " | gfsh=7", "",
              [&](const WorkerReport& report) { reports.push_back(report); });
    EXPECT_THAT(reports,
                ElementsAre(WorkerReport{ReportCode::Notice,
                                         "税号长度不正确，合理范围为：(0, 15, 17, 18, 20)。\n"
                                         "部分长度错误的税号如下：\n"
                                             + quote + "\n7\n如果税号检查正确，可忽略此提示。"}));
}

} // namespace
} // namespace velmo
