/*
 * Runs the whole import, from a written workbook through calculation, merging, splitting,
 * libraries and codes to the database, and then tests the tax adjustment by itself. The fixture's
 * organize method writes the list and starts read_data_to_db; the results are read back from the
 * tables main, shadow, khbm and spbm. Settings, coder and reporter are members that a test changes
 * before the run. A stop shows as the returned text, and other reports collect in a vector.
 */
#include "core/files.h"
#include "core/goods_table.h"
#include "core/schema.h"
#include "pipeline/import/import_job.h"
#include "pipeline/organize/tax_difference.h"
#include "pipeline/totals.h"
#include "support/goods_lists.h"
#include "support/line_text.h"
#include "support/testing.h"

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Within one test the database, the settings and the collected reports last from one organize call
// to the next, so a second call sees what the first one left.
class Organize : public testing::Test
{
protected:
    Organize()
    {
        database_init();
        list_codes();
    }

    /// The message of a stop, or nothing.
    QString organize(const QString& list)
    {
        write_full_template(list);
        const WorkerReport outcome = read_data_to_db(settings, smart_coder, report);
        return outcome.code == ReportCode::Finished ? QString() : outcome.text;
    }

    static QString result_like(const QString& pattern)
    {
        Database database;
        return written_like(pattern, read_stored_rows(database));
    }

    static std::vector<Values> rows(const QString& sql) { return Database().rows(sql); }

    Settings settings;
    // Answers that there are no proposals; the tests of the coder put their own function here.
    SmartCoder smart_coder = [](const QStringList&) { return std::nullopt; };
    std::vector<WorkerReport> reports;
    Reporter report = [this](const WorkerReport& sent) { reports.push_back(sent); };
};

#define EXPECT_RESULT(pattern) EXPECT_EQ(result_like(pattern), pattern)

// The two lines of 纸 merge to 1,500 units at 100. A thousand units would make 100,000, over the
// limit of 99,999.99, so the first invoice takes 999 and the other 501 share the second with 笔.
TEST_F(Organize, MergesThenSplitsAndShowsTheResult)
{
    settings.is_djhb = true;
    EXPECT_EQ(organize("gfmc=A sl=600 hsdj=113 | spmc=笔 sl=1 hsdj=226 | sl=900 hsdj=113"), "");
    EXPECT_RESULT("id=1 djh=1 spbmjc=纸制品 sl=999 je=99900 | id=2 djh=2 xh=1 sl=501 je=50100 | "
                  "id=3 djh=2 xh=2 spmc=笔 je=200 se=26");
    EXPECT_TRUE(rows("SELECT * FROM shadow") == rows("SELECT * FROM main"));
    EXPECT_THAT(reports, IsEmpty());
}

TEST_F(Organize, ElectronicInvoicesAreCalculatedInWholeCents)
{
    organize("sl=1 hsdj=100");
    EXPECT_RESULT("je=88.49557522123894 se=11.5");
    settings.kplx = InvoiceKind::Electronic;
    organize("sl=1 hsdj=100");
    EXPECT_RESULT("je=88.5 se=11.5");
}

TEST_F(Organize, StoresThePriceWithoutAnExponent)
{
    settings = settings_of("不含税");
    settings.is_cflj = false;
    organize("djh=1 sl=100000000 je=12");
    EXPECT_RESULT("dj=0.00000012");
}

// In the second list the neighbouring 01 lines are one document, but 1 returns after 01 and so is
// a repeat. Without khbm the run breaks off inside the organizing pass, and shadow must then hold
// nothing.
TEST_F(Organize, StopsLeaveTheShownListEmpty)
{
    EXPECT_THAT(organize("sl=1 hsdj=5 | hsje=5"), HasText("不能勾选“自动拆分累加/合并舍位”"));
    settings.is_cflj = false;
    EXPECT_EQ(organize("djh=1 hsje=5 | djh=01 hsje=5 | djh=01 hsje=5 | djh=1 hsje=5"),
              "导入失败。\n原因：在模板中，存在重复的单据号:1。\n请检查修改。");
    Database().execute("DROP TABLE khbm");
    EXPECT_THAT(organize("hsje=5"), HasText("organize_data error:traceback:\n"));
    EXPECT_THAT(rows("SELECT * FROM shadow"), IsEmpty());
}

// While khbm lacks A, the typed address stays; once A is there, its record replaces the buyer's
// details, a blank address included.
TEST_F(Organize, AListWithoutBuyersGetsTheDefaultBuyer)
{
    organize("sl=1 hsdj=1 gfdzdh=路");
    EXPECT_RESULT("gfmc=A gfdzdh=路");
    Database().execute("INSERT INTO khbm(gfmc, gfsh) VALUES('A', '91')");
    organize("sl=1 hsdj=1 gfdzdh=路");
    EXPECT_RESULT("gfmc=A gfsh=91 gfdzdh=");
}

// An empty library learns nothing. With one entry in it, 老 takes 9 and a blank gfyhzh from there,
// while 新 is learnt once, as 3, though its last line says 2; 无 has no number and isn't learnt.
TEST_F(Organize, TheCustomerLibraryOverwritesAndLearns)
{
    settings.is_match_gfxx = true;
    settings.is_cflj = false;
    const QString list =
        "hsje=1 gfsh=0 | hsje=1 gfmc=老 gfsh=1 gfyhzh=行 | hsje=1 gfmc=新 gfsh=2 | "
        "hsje=1 gfmc=无 | hsje=1 gfmc=新 gfsh=3 | hsje=1 gfmc=新 gfsh=2";
    organize(list);
    EXPECT_THAT(rows("SELECT * FROM khbm"), IsEmpty());

    Database().execute("INSERT INTO khbm(gfmc, gfsh) VALUES('老', '9')");
    organize(list);
    EXPECT_THAT(rows("SELECT gfsh, gfyhzh FROM main WHERE gfmc = '老'"),
                ElementsAre(Values{"9", ""}));
    EXPECT_THAT(rows("SELECT id, gfmc, gfsh FROM khbm"),
                ElementsAre(Values{1, "老", "9"}, Values{2, "新", "3"}));
}

// Short codes are filled with zeros to 19 digits. 107010101 becomes 1070101990000000000 while
// is_no_oil is set, and is refused once it is off.
TEST_F(Organize, CodesArePaddedCutAndFreedOfOil)
{
    EXPECT_EQ(organize("sl=1 hsdj=1 spbm=106010502 | sl=1 hsdj=1 spbm=107010101"), "");
    EXPECT_RESULT("spbm=1060105020000000000 | spbm=1070101990000000000 spbmjc=石油制品");
    settings.is_no_oil = false;
    EXPECT_THAT(organize("spbm=107010101"), HasText("如下：\n纸,1070101010000000000"));
}

// 空 stands in two lines but is named once. The message stops after ten names, at 货9, while the
// clipboard report and the file hold all twelve.
TEST_F(Organize, MissingCodesAreHandedOver)
{
    QString list = "spmc=空 spbm=- | spmc=空 spbm=-";
    QStringList names{"空"};
    for (int number = 1; number <= 11; ++number) {
        names << QString("货%1").arg(number);
        list += " | spbm=9 spmc=" + names.back();
    }
    const QString message = organize(list);
    EXPECT_THAT(message, HasText("如下：\n空,\n货1,9000000000000000000\n"));
    EXPECT_TRUE(message.endsWith("货9,9000000000000000000"));
    EXPECT_THAT(reports, ElementsAre(WorkerReport{ReportCode::Clipboard, names.join('\n')}));
    EXPECT_EQ(read_file("新商品名称.txt"), names.join('\n') + '\n');
}

// The coder is asked once for 油 although two lines need it. library_at_report is read inside the
// reporter, which shows that the proposal is stored, already freed of oil, before the quota is
// reported.
TEST_F(Organize, TheProductLibraryLearnsNamesAndProposals)
{
    settings.is_match_spbm = true;
    Database().execute("INSERT INTO spbm(spmc, spbm) VALUES('菜', '101011203')");
    const QString list = "sl=1 hsdj=1 spmc=菜 | sl=1 hsdj=1 spmc=油 | sl=1 hsdj=1 spmc=油";
    EXPECT_TRUE(organize(list).endsWith("如下：\n油"));

    smart_coder = [](const QStringList& names) {
        EXPECT_THAT(names, ElementsAre("油"));
        return SmartCodes{"41", {{"1070101010100000000", "油"}}};
    };
    std::vector<Values> library_at_report;
    report = [&](const WorkerReport& sent) {
        EXPECT_EQ(sent, (WorkerReport{ReportCode::Quota, "41"}));
        library_at_report = rows("SELECT spmc, spbm FROM spbm");
    };
    EXPECT_EQ(organize(list), "");
    EXPECT_RESULT("spbmjc=蔬菜 | spbmjc=石油制品 | spbmjc=石油制品");
    EXPECT_THAT(library_at_report,
                ElementsAre(Values{"菜", "101011203"}, Values{"油", "1070101990000000000"}));
}

// A null code lists the bare name and an empty one adds a comma, which is why 旧, new to the
// library, ends with a comma and the others don't.
TEST_F(Organize, ANameTheServiceCannotCodeKeepsWhatTheLibraryHolds)
{
    settings.is_match_spbm = true;
    // As the library's repair after a quota report leaves names without a code.
    Database().execute("INSERT INTO spbm(spmc, spbm) VALUES('空', NULL), ('新', NULL)");
    smart_coder = [](const QStringList& names) {
        EXPECT_THAT(names, ElementsAre("空", "菜", "新", "旧"));
        return SmartCodes{"40", {{"", "空"}, {"101011203", "菜"}, {"", "新"}, {"", "旧"}}};
    };
    const QString message =
        organize("sl=1 hsdj=1 spmc=空 | sl=1 hsdj=1 spmc=菜 | sl=1 hsdj=1 spmc=新 | "
                 "sl=1 hsdj=1 spmc=旧");
    EXPECT_TRUE(message.endsWith("如下：\n空\n新\n旧,")) << message;
    EXPECT_THAT(reports, ElementsAre(WorkerReport{ReportCode::Quota, "40"},
                                     WorkerReport{ReportCode::Clipboard, "空\n新\n旧"}));
    EXPECT_THAT(rows("SELECT spmc, spbm FROM spbm ORDER BY rowid"),
                ElementsAre(Values{"空", Null()}, Values{"新", Null()}, Values{"菜", "101011203"},
                            Values{"旧", ""}));
}

// 88.50 × 0.13 rounds to 11.51 against 11.50 billed, a cent on each of 150 lines and 1.50 in all;
// the adjustment must bring this below 1.13. The 1e-9 lifts doubles that lie just under half a
// cent.
TEST_F(Organize, TheAdjustmentKeepsTheTotalAndSparesASmallLastLine)
{
    settings = settings_of("百望");
    EXPECT_EQ(organize(QString("sl=1 hsdj=100 | ").repeated(150) + "sl=1 hsdj=0.20"), "");
    EXPECT_THAT(rows("SELECT round(sum(hsje), 2), min(je), "
                     "abs(sum(round(je * slv + 1e-9, 2) - se)) < 1.13 FROM main"),
                ElementsAre(Values{15000.2, 0.18, 1}));
}

TEST_F(Organize, AFullInvoiceHasRoomForItsAdjustment)
{
    // Each of these is billed as 0.88 with 0.12 of tax, a cent too much, which the adjustment moves
    // into the amounts.
    const QString small = QString("sl=1 hsdj=1 | ").repeated(300);
    // The last list makes 99,735 + 300 × 0.88 = 99,999, which leaves 0.99 of room under the limit,
    // less than the cents that have to be moved in.
    const struct
    {
        const char *choices, *last_line;
        double hsje;
    } cases[] = {
        {"单价模式", "sl=1 hsdj=200000", 200000},
        {"", "sl=200000 hsdj=1.13", 226000},
        {"数量模式 low=100", "sl=200000 hsdj=1.13", 226000},
        {"", "sl=99735 hsdj=1.13", 112700.55}, // would fit uncut
    };
    for (const auto& [choices, last_line, hsje] : cases) {
        SCOPED_TRACE(testing::Message() << choices << ": " << last_line);
        settings = settings_of(QString("百望 ") + choices);
        EXPECT_EQ(organize(small + last_line), "");
        Database database;
        EXPECT_FALSE(exam_fpsx(database, settings));
        EXPECT_THAT(rows("SELECT round(sum(hsje), 2) FROM main"), ElementsAre(Values{300 + hsje}));
    }
}

// A difference of 13 − 11.88 = 1.12 stays, 13 − 11.87 = 1.13 is adjusted, and 航信 is left alone
// even at 1.27. In the last list the sum is 1.13 + 1.13 − 0.01 = 2.25, and changing the second
// line alone brings it to 1.12.
TEST(TaxDifference, IsMovedIntoTheLastAmounts)
{
    const struct
    {
        const char *choices, *list, *expected;
    } cases[] = {
        {"航信", "je=100 se=11.73 hsje=111.73", "je=100 se=11.73"},
        {"百望", "je=100 se=11.88 hsje=111.88", "je=100 se=11.88"},
        // 111.87 ÷ 1.13 = 99; a price stays in cents where that gives the amount.
        {"百望", "sl=2 dj=50 je=100 se=11.87 hsje=111.87",
         "dj=49.50 je=99.00 se=12.87 hsje=111.87"},
        {"百望", "sl=1000 dj=0.1 je=100 se=11.87 hsje=111.87", "dj=0.099000000000000000 je=99.00"},
        {"百望", "dj=100 je=100 se=11.87 hsje=111.87", "dj=100 je=99.00"},
        // Neither a deduction nor a line that errs the other way is touched.
        {"百望", "slv=0.06 kce=200 je=954.72 se=45.28 hsje=1000", "je=954.72 se=45.28"},
        {"百望",
         "je=100 se=11.87 hsje=111.87 | je=100 se=11.87 hsje=111.87 | je=100 se=13.01 hsje=113.01",
         "je=100 se=11.87 | je=99.00 se=12.87 | je=100 se=13.01"},
    };
    for (const auto& [choices, list, expected] : cases) {
        InvoiceRows rows = invoice_lines(list);
        adjust_tax_differences(rows, settings_of(choices), {});
        EXPECT_EQ(written_like(expected, rows), expected) << list;
    }
}

// Too large a difference left over is thrown as an error. The fully discounted line leads to a
// mere warning: 111 ÷ 1.13 = 98.23 would fall below its discount of 100.
TEST(TaxDifference, SaysWhatItCouldNotAdjust)
{
    // 88.496 is billed as 88.50, whose tax is 11.51; its own tax stays 11.50.
    InvoiceRows rows =
        invoice_lines(QString("djh=7 je=88.496 se=11.50 | ").repeated(130).chopped(3));
    EXPECT_EQ(error_of([&] { adjust_tax_differences(rows, {}, {}); }),
              "单据号7税额差，1.30超过范围，没有调整完毕。");

    rows = invoice_lines("djh=7 je=100 zk=100 se=11 hsje=111");
    QString warning;
    adjust_tax_differences(rows, {}, [&](const WorkerReport& sent) { warning = sent.text; });
    EXPECT_EQ(warning, "单据号7恢复含税金额，超过范围，没有调整完毕。");
}

} // namespace
} // namespace velmo
