/*
 * Tests the way from a sheet's cells to stored lines: the reader on cells in memory, the import
 * job on real files and a database, and the preview. Lists are written as short text, with a bar
 * between lines and name=value for fields. The expected text also serves as the pattern for
 * writing the result, so a test compares just the fields it names. Refusals come back as text and
 * are compared in the same way.
 */
#include "core/files.h"
#include "core/goods_table.h"
#include "core/schema.h"
#include "support/goods_lists.h"
#include "support/line_text.h"
#include "support/testing.h"
#include "templates/custom_import_job.h"
#include "templates/custom_reader.h"
#include "templates/preview.h"
#include "workbook/writer.h"

#include <QRegularExpression>

namespace velmo {
namespace {

using testing::ElementsAre;

/// Starts with every field mapped to its column of the full template.
class CustomReader : public testing::Test
{
protected:
    CustomReader()
    {
        // Tests take a field out of this mapping, or replace its entry, to leave its column
        // unread.
        for (const FieldInfo& info : data_fields)
            mapping[info.field].title = info.title;
    }

    /// The lines written like `pattern`, or the refusal.
    QString read(const CellRows& cells, const QString& pattern = {}) const
    {
        try {
            // Row 0 is the title row, so every table given here must begin with its titles.
            return written_like(pattern, read_custom_template(Sheet(cells), 0, mapping, settings));
        } catch (const Refusal& refusal) {
            // Only a refusal becomes text; any other exception fails the test.
            return refusal.text();
        }
    }

    void expect_read(const QString& list, const QString& expected) const
    {
        EXPECT_EQ(read(full_template(list), expected), expected) << list;
    }

    static QString bad_number(const QString& title, const QString& text)
    {
        return "自定义模板的\"" + title + "\"列，数字类型错误：“" + text
               + "”\n请修改后，重新导入。";
    }

    Mapping mapping;
    Settings settings;
};

TEST_F(CustomReader, CleansAndCompletesTheLines)
{
    // Separators of thousands are dropped, and 13% and 13 both mean 0.13. The word 免税 becomes rate
    // 0 and sets three flags as well.
    expect_read("sl=1,500 slv=13% | slv=13 | slv=\u00a0免税",
                "sl=1500.0 slv=0.13 | sl= slv=0.13 | slv=0.0 syyhzcbz=1 lslbz=1 yhzcsm=免税");
    // Subtotals are dropped before their numbers are checked, or abc would be refused. The name 总计
    // is kept, and only the first pair of asterisks is cut: *x*y*z leaves y*z.
    expect_read("spmc=合\t计 sl=abc | spmc=小计 | spmc=- | spmc=总计 | spmc=*x*y*z | spmc=白　菜",
                "spmc=总计 | spmc=y*z | spmc=白菜");
    // A line without a buyer's name takes name, address and remark from the line above, even over
    // its own 街 and c. A new name starts afresh, so B has neither.
    expect_read("gfmc=A gfdzdh=路 bz=a\\nb | gfdzdh=街 bz=c | sl=1 | gfmc=B",
                "gfmc=A bz=a\nb | gfmc=A gfdzdh=路 bz=a\nb | gfmc=A | gfmc=B gfdzdh= bz=");
    // With no buyer at all, each line keeps its own remark.
    expect_read("bz=a | bz=b | sl=1", "bz=a | bz=b | bz=");

    const auto wide = [](int count) { return QString("长").repeated(count); };
    // Each text is cut to its own limit: of 116 wide characters the name keeps 46, the model 20,
    // the unit 11 and the remark 115.
    expect_read(QString("spmc=%1 ggxh=%1 jldw=%1 bz=%1 syyhzcbz=01").arg(wide(116)),
                QString("spmc=%1 ggxh=%2 jldw=%3 bz=%4 syyhzcbz=0")
                    .arg(wide(46), wide(20), wide(11), wide(115)));
}

TEST_F(CustomReader, RefusesABadList)
{
    expect_read("sl=abc", bad_number("数量", "abc"));
    expect_read("hsje=nan", bad_number("含税金额", "nan"));
    expect_read("slv=inf", bad_number("税率", "inf"));
    expect_read("hsdj=#DIV/0!", bad_number("含税单价", "#DIV/0!"));
    expect_read("gfmc=#N/A", bad_number("购方名称", "#N/A"));
    expect_read("spmc=合计", "没有导入任何有效数据。请检查。");
    // The tax number in the second line is refused ahead of the rate in the first, so rates are
    // judged after all lines have passed the other checks.
    expect_read("slv=7 | gfsh=123456789012345678901",
                "税号123456789012345678901的长度不正确，合理范围为：(0, 15, 17, 18, 20)");
    expect_read("syyhzcbz=2", "优惠政策标识2内容不正确，可选范围（空，0,1）");
    // Within those checks the lines go in order: the flag of the first line comes before the tax
    // number of the second.
    expect_read("lslbz=4 | gfsh=1", "零税率标识4内容不正确，可选范围（空,0,1,2,3）");
    expect_read("slv=-", "税率“”填写不正确，或未填写，请检查。");
    // As a percentage 100 becomes 1.0, which is no legal rate.
    expect_read("slv=100", "导入失败。原因：模板中税率:1.0不合法。");

    expect_read("kce=5", "kce=5.0");
    settings.djlx = PriceType::WithoutTax;
    expect_read("kce=5", "模板中包含扣除额，则单价类型必须设置为：含税。\n"
                         "如果是误填到“扣除额”列，请先清空“扣除额”列的内容。");
}

TEST_F(CustomReader, FixedValuesFillOnlyFieldsWithoutATitle)
{
    // Replacing the whole entry removes the title, so 个 in the sheet is ignored. The fixed text is
    // cleaned of blanks like a cell.
    mapping[Field::jldw] = {.fixed = " 千\t克 "};
    // Sets the fixed value beside the title, which wins.
    mapping[Field::ggxh].fixed = "unused";
    mapping[Field::slv] = {.fixed = " 免税 "};
    mapping[Field::hsdj] = {.fixed = "10"};
    expect_read("jldw=个 ggxh=A", "jldw=千克 ggxh=A hsdj=10.0 slv=0.0 lslbz=1");

    // Each mistake added from here on is reported ahead of those before it: first the rate, then
    // the price, then the missing name.
    mapping[Field::slv].fixed = "十三";
    expect_read("sl=1", "税率“十三”填写不正确，或未填写，请检查。");
    mapping[Field::hsdj].fixed = "10元";
    expect_read("sl=1", bad_number("含税单价", "10元"));
    mapping[Field::spmc] = {};
    expect_read("sl=1", "商品名称列为空，此列为必填项目，请先进行补充。");
}

TEST_F(CustomReader, PatternsCleanOnlyTextsThatHaveNoFixedValue)
{
    // A pattern does not touch the number -1, nor a text whose field has a fixed value, even one
    // unused because of a title: a-b stays whole, while A-1-B becomes A1B.
    for (const Field field : {Field::ggxh, Field::jldw, Field::sl})
        mapping[field].pattern = "-";
    mapping[Field::jldw].fixed = "个";
    mapping[Field::spmc].pattern = R"(\(\w+\))";
    expect_read("spmc=纸(赠品) ggxh=A-1-B jldw=a-b sl=-1", "spmc=纸 ggxh=A1B jldw=a-b sl=-1.0");

    mapping[Field::spmc].pattern = "(";
    EXPECT_THAT(read(full_template("sl=1")), HasText("商品名称的正则“(”不正确："));
    mapping[Field::hsdj] = {.fixed = "10元"}; // all fixed values come before the first pattern
    expect_read("sl=1", bad_number("含税单价", "10元"));
}

TEST_F(CustomReader, CodeMatchingDropsAColumnOfCodesButNotAFixedOne)
{
    settings.is_match_spbm = true;
    // The codes of the column are discarded, as matching is to supply them; a fixed code is kept.
    expect_read("spbm=101", "spbm=");
    mapping[Field::spbm] = {.fixed = "102"};
    expect_read("spbm=101", "spbm=102");
}

TEST_F(CustomReader, AnEmptyFlagKeepsTheExemptionToItsLeft)
{
    // The order of columns matters here: 免税 first sets the flag to 1, then the flag's own column
    // follows. A blank there leaves the 1, a 2 replaces it.
    mapping = {};
    mapping[Field::spmc].title = "品名";
    mapping[Field::slv].title = "税率";
    mapping[Field::lslbz].title = "标识";
    const QString expected = "lslbz=1 | lslbz=2";
    EXPECT_EQ(read({{"品名", "税率", "标识"}, {"菜", "免税", " "}, {"菜", "免税", 2}}, expected),
              expected);
}

TEST_F(CustomReader, ATitleNamesExactlyOneColumnInEitherOfItsForms)
{
    // The titles include a byte order mark, a tab and a number. The number 2019 can be named with
    // or without its decimal.
    const CellRows cells{{"\ufeff品名\t", 2019, "注", "注"}, {"纸", 3}};
    const auto with_quantity = [&](const QString& title) {
        mapping[Field::sl].title = title;
        return read(cells, "sl=");
    };
    mapping = {};
    mapping[Field::spmc].title = " 品名";
    mapping[Field::slv].fixed = "0";
    EXPECT_EQ(with_quantity("2019"), "sl=3.0");
    EXPECT_EQ(with_quantity("2019.0"), "sl=3.0");
    EXPECT_THAT(with_quantity("数量"), HasText("在表格标题中未找到。content:数量"));
    EXPECT_THAT(with_quantity("注"), HasText("在表格标题中发现重复的标题项:注。"));
    // Blanks aside, this is the title that the name already uses, so the mapping itself is
    // refused.
    EXPECT_THAT(with_quantity("品名"), HasText("检查到存在重复项目：品名"));
    // The two forms of one number count as the same title as well.
    mapping[Field::je].title = "2019.0";
    EXPECT_THAT(with_quantity("2019"), HasText("检查到存在重复项目：2019.0"));
}

TEST_F(CustomReader, QuotesEachValueToEightyCharacters)
{
    // The longest text that an Excel cell can hold.
    const QString text(32'767, u'x');
    const QString quote = QString(80, u'x') + "…";
    expect_read("sl=" + text, bad_number("数量", quote));
    expect_read("slv=7 | gfsh=" + text,
                "税号" + quote + "的长度不正确，合理范围为：(0, 15, 17, 18, 20)");
    mapping[Field::spmc].pattern = '(' + text;
    // The bracket counts too, so 79 letters follow it in the quote.
    expect_read("sl=1", QString("商品名称的正则“(%1…”不正确：%2")
                            .arg(QString(79, u'x'), QRegularExpression('(' + text).errorString()));
    mapping[Field::spmc].pattern.clear();
    mapping[Field::slv] = {.fixed = text};
    expect_read("sl=1", "税率“" + quote + "”填写不正确，或未填写，请检查。");

    // The limit counts whole characters: 81 of these are 162 units, and a cut by units would keep
    // only 40.
    const QString title = QString("😀").repeated(81); // each a pair of UTF-16 units
    const QString title_quote = QString("😀").repeated(80) + "…";
    const auto with_quantity = [&](const QString& quantity_title, const CellRows& cells) {
        mapping[Field::sl].title = quantity_title;
        return read(cells, "sl=");
    };
    mapping = {};
    mapping[Field::spmc].title = "品名";
    mapping[Field::slv].fixed = "0";
    EXPECT_EQ(with_quantity(title, {{"品名", title}, {"纸", "abc"}}),
              bad_number(title_quote, "abc"));
    EXPECT_EQ(with_quantity(title, {{"品名", title, title}}),
              "在表格标题中发现重复的标题项:" + title_quote
                  + "。\n请修改表格，保证每个标题都是唯一的。");
    EXPECT_EQ(with_quantity(text, {{"品名", title}}),
              "custom_model_content 标题内容不合法，在表格标题中未找到。content:" + quote);
    mapping[Field::je].title = title;
    EXPECT_EQ(with_quantity(title, {{"品名", title}}),
              "标题的设置，必须是唯一的。检查到存在重复项目：" + title_quote);
}

TEST_F(CustomReader, TheJobReplacesTheListWholeOrNotAtAll)
{
    database_init();
    Database database;
    // An old line to show whether a failed import leaves the stored list as it was.
    replace_main(database, stored_lines("spmc=旧"));
    write_excel("list.xls", "清单", full_template("spmc=甲 | spmc=乙"));
    write_bytes("text.xls", "no workbook");
    const auto run = [&](const QString& path, TitlePosition position = {}) {
        return import_custom_template(path, position, mapping, settings);
    };

    // Positions count from 0 but messages from 1. The sheet has three rows with its titles, so row
    // 3 is the first one missing.
    EXPECT_EQ(run("list.xls", {.sheet = 1}).text, "excel模板中,不存在此页:2");
    EXPECT_EQ(run("list.xls", {.row = 3}).text, "excel模板中,不存在此行。4");
    EXPECT_THAT(run("text.xls").text, HasText("错误：请检查excel文件内容是否正常，"));
    // Fails at the second line, after the first has been inserted, so the old line can survive
    // only if the whole replacement is undone.
    database.execute("CREATE TRIGGER full BEFORE INSERT ON main WHEN NEW.spmc = '乙' "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_EQ(run("list.xls"), (WorkerReport{ReportCode::Stopped, "disk full"}));
    EXPECT_EQ(written_like("spmc=", read_stored_rows(database)), "spmc=旧");

    database.execute("DROP TRIGGER full");
    EXPECT_EQ(run("list.xls").code, ReportCode::Finished);
    // The ids begin at 1 again, as the new lines replace the old one.
    const QString expected = "id=1 spmc=甲 | id=2 spmc=乙";
    EXPECT_EQ(written_like(expected, read_stored_rows(database)), expected);
}

TEST(Preview, HoldsThirtyRowsOfUpTo78Columns)
{
    const auto preview_of = [](const CellRows& cells) {
        write_excel("list.xlsx", "清单", cells);
        return read_preview("list.xlsx", 0);
    };
    EXPECT_THAT(preview_of({{" 螺丝 ", 100, Cell(), 0.35}}),
                ElementsAre(QStringList{"螺丝", "100", "", "0.35"}));
    // Surplus rows are cut off silently, whereas one column too many is refused.
    EXPECT_EQ(preview_of(CellRows(45, CellRow(78, 1))).size(), 30U);
    EXPECT_EQ(error_of([&] { preview_of({CellRow(79, 1)}); }),
              "列数过多，超过了78列，请缩短列数。");
    EXPECT_EQ(error_of([&] { preview_of({}); }), "此表页没有任何内容。");
}

} // namespace
} // namespace velmo
