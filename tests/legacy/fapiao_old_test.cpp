/*
 * Checks the older calculation and splitting of invoice lines, and how a line is added to the
 * database. Settings and lines are given as short texts, with a bar between lines. The results are
 * written back with just the fields that the expected text names, so a case leaves out what it
 * does not test. The amounts follow from a rate of 13%.
 */
#include "core/goods_table.h"
#include "core/schema.h"
#include "legacy/fapiao_old.h"
#include "support/line_text.h"
#include "support/testing.h"

namespace velmo::legacy {
namespace {

InvoiceRows calculated(const QString& choices, const QString& line)
{
    return {calculate_old(stored_lines(line).front(), nullptr, settings_of(choices))};
}

InvoiceRows split(const QString& choices, const QString& list)
{
    return chaifen_old(invoice_lines(list), settings_of(choices));
}

TEST(CalculateOld, KeepsLongPricesAndTakesAnyDiscount)
{
    // When both discounts are given, the settings decide which one counts: with 航信 zk 5 gives hszk
    // 5 × 1.13 = 5.65, with 百望 hszk 7 gives zk 7 / 1.13 = 6.19.
    const LineCase cases[] = {
        {"百望 电子", "sl=1 hsdj=113", "hsje=113.00 je=100.00 se=13.00 dj=100.000000000000000000"},
        {"不含税", "sl=1 dj=100 hszk=11.3", "djh=1 xh=1 je=100.00 hszk=11.30 zk=10"},
        {"航信", "sl=1 hsdj=113 zk=5 hszk=7", "zk=5.00 hszk=5.65"},
        {"百望", "sl=1 hsdj=113 zk=5 hszk=7", "zk=6.19 hszk=7.00"},
        {"百望", "sl=1 hsdj=113 zk=10", "zk=10.00 hszk=11.30"},
    };
    for (const auto& [settings, given, expected] : cases)
        EXPECT_EQ(written_like(expected, calculated(settings, given)), expected);
}

TEST(CalculateOld, RefusesAnAmountAlone)
{
    EXPECT_THAT(error_of([] { calculated("", "hsje=113"); }),
                HasText("数量、含税单价、含税金额，"));
    EXPECT_THAT(error_of([] { calculated("不含税", "je=100"); }), HasText("数量、单价、金额，"));
}

TEST(ChaifenOld, FillsAndCuts)
{
    const QString thirds = "sl=3 dj=33333.33 je=100000.00 hsje=113000.00";
    // An invoice has to stay below 100000. In the seventh case 50000 is taken, and 0.25 × 200000
    // would reach the limit exactly, so 0.24 goes in and 0.26 is left. In the last case the
    // discount makes room: 286 × 350 - 350 = 99750 fits, and 287 would give 100100.
    const LineCase cases[] = {
        {"", "djh=1 je=9 zk=1 | djh=2 je=94992 | gfmc=B je=1", "djh=1 | djh=1 xh=3 | id=3 djh=3"},
        {"百望", "sl=30 dj=5000 je=150000.00 hsje=169500.00 | je=1",
         "djh=1 sl=19 je=95000.00 se=12350.00 hsje=107350.00 | "
         "djh=2 xh=1 sl=11 je=55000.00 dj=5000.00 se=7150.00 hsje=62150.00 | djh=2 xh=2"},
        {"百望 不含税", "je=10000.00 | " + thirds,
         "djh=1 | xh=2 sl=2 je=66666.66 se=8666.67 hsje=75333.33 | "
         "djh=2 sl=1 je=33333.33 se=4333.33 hsje=37666.66"},
        {"百望", "je=10000.00 | " + thirds,
         "djh=1 | sl=2 | je=33333.34 dj=33333.34 se=4333.33 hsje=37666.67"},
        {"百望 不含税", thirds, "sl=3 je=99999.99 se=13000.00 hsje=112999.99"},
        {"百望 不含税", thirds + " je=100000.02", "sl=3 | djh=2 sl=0 je=0.00 se=0.00 hsje=0.00"},
        {"百望 不含税", "je=50000.00 | sl=0.5 dj=200000 je=100000",
         "djh=1 | sl=0.24 je=48000.00 | sl=0.26"},
        {"不含税", "je=90000 | sl=1 dj=20000 je=20000", "djh=1 | djh=2 sl=1"},
        {"不含税 数量模式", "sl=400 dj=350 je=140000 zk=350", "sl=286 zk=350 | sl=114 zk=0"},
    };
    for (const auto& [settings, given, expected] : cases)
        EXPECT_EQ(written_like(expected, split(settings, given)), expected) << given;
}

TEST(ChaifenOld, HasFixedLineLimits)
{
    // With 2001 lines, a last number of 2 fits a limit of 2000 lines and 21 a limit of 100. The
    // setting rows=8 has no effect, and 收购 keeps all lines on one invoice.
    const QString list = QString("je=1 | ").repeated(2001);
    EXPECT_EQ(split("rows=8", list).back().djh, "2");
    EXPECT_EQ(split("电子", list).back().djh, "21");
    EXPECT_EQ(split("收购", list).back().djh, "1");
}

TEST(ChaifenOld, EndsWhereItCannotGoOn)
{
    const QString line = "sl=1 dj=198000 je=198000";
    EXPECT_EQ(error_of([&] { split("不含税 单价模式", line); }), "拆分累加模式错误。");
    EXPECT_THAT(error_of([&] { split("不含税 up=99", line); }), HasText("无法拆分"));
    EXPECT_THAT(error_of([&] { split("不含税", line + " sl=-1 dj=-198000"); }),
                HasText("无法拆分"));
}

TEST(WriteDb, AppendsALineOnce)
{
    const InvoiceRow line = invoice_lines("spmc=钢 dj=1.50").front();
    EXPECT_FALSE(write_db(line)); // there is no database yet
    database_init();
    EXPECT_TRUE(write_db(line));
    // The second write of an equal line is refused, so the table still holds one row, with its
    // price as "1.50".
    EXPECT_FALSE(write_db(line));

    Database database;
    EXPECT_EQ(written_like("spmc dj", read_stored_rows(database)), "spmc=钢 dj=1.50");
}

} // namespace
} // namespace velmo::legacy
