/*
 * Cuts short, hand-written lists of lines into invoices with chaifen and compares the rows with
 * expected texts. Most cases go through check, which reads the settings and lines from their
 * notation and writes the rows back with only the fields that the expected text names, so a field
 * left out is not checked. One test runs calculate first, because its lines give only a price with
 * tax, and the refusals bypass check to look at the exception instead. A few shared lines with
 * round amounts at 13 percent tax serve several tests, so a change to one of them moves the
 * expected values of each.
 */
#include "pipeline/arithmetic/fapiao.h"
#include "support/line_text.h"
#include "support/testing.h"

namespace velmo::fapiao {
namespace {

/// The lines are given as already calculated. Invoices are full from 90,000 on unless a case says
/// otherwise, and hold 99,999.99 at most.
void check(std::initializer_list<LineCase> cases)
{
    for (const auto& [settings, given, expected] : cases) {
        // The default stands before the settings of the case, so that a case with its own low=
        // overrides it.
        const InvoiceRows rows = chaifen(invoice_lines(given), settings_of("low=90 " + settings));
        EXPECT_EQ(written_like(expected, rows), expected) << settings << ": " << given;
    }
}

/// `count` times the line, ready to be followed by another.
QString times(int count, const QString& line)
{
    // The separator also follows the last copy. Used alone, as in times(3, "je=1"), the list ends
    // in a separator, which adds no line.
    return (line + " | ").repeated(count);
}

// Nets 180000.00 after its discount of a tenth, so five units are worth 100000.00 before the
// discount and 90000.00 after it.
const QString discounted =
    "sl=10 dj=20000.00 je=200000.00 hsje=226000.00 zk=20000.00 hszk=22600.00";
// One unit costs more than an invoice holds, so no whole quantity fits.
const QString costly = "sl=3 dj=250000.00 je=750000.00 hsje=847500.00";
// Fits an empty invoice, but not one that already holds 50000.00: there the room of 49999.99 takes
// 49 units and leaves 11.
const QString sixty = "sl=60 dj=1000.00 je=60000.00 hsje=67800.00";

// Row ids and invoice numbers are given anew from 1, and the discount rate follows from the
// amounts: 10 / 113 replaces the given 0.5. In the list of six lines, 89999.99 leaves the invoice
// open and the next cent brings it to 90000.00, which closes it. A change of the given djh or of
// the buyer starts an invoice however little the last one holds.
TEST(Split, FillsInvoicesUpToTheBounds)
{
    check({
        {"", "", ""},
        {"不含税", "id=8 djh=7 je=1000 zk=1 | djh=7 je=1000 sl=1.5",
         "id=1 djh=1 xh=1 zklv=0.001 | id=2 djh=1 xh=3 sl=1.5 zklv=0"},
        {"", "je=100 hsje=113 hszk=10 zklv=0.5", "zklv=0.08849557522123893805309734513"},
        {"", "je=89999.99 | je=0.01 | je=99999.99 | djh=b je=1 | djh=c je=1 | djh=c gfmc=B je=1",
         "djh=1 | djh=1 xh=2 | djh=2 | djh=3 xh=1 | djh=4 xh=1 | djh=5 xh=1"},
        {"low=95 up=90", "je=80000 | sl=1 dj=12000 je=12000 hsje=13560", "djh=1 | djh=2"},
        {"bb=3 up=99.9", "je=29970.000000000004 | je=1", "djh=1 | djh=2"},
    });
}

// A discount takes a line number of its own, so a discounted row counts twice towards the limit:
// with rows=2, a row after a plain one must open a new invoice if it has a discount. The limit
// holds for 电子 too, but not for 收购, where a third row stays on the invoice.
TEST(Split, KeepsTheLineLimit)
{
    const QString off = " zk=6000.00 hszk=6780.00";
    check({
        {"rows=2", times(3, "je=1"), "djh=1 xh=1 | djh=1 xh=2 | djh=2 xh=1"},
        {"rows=2 电子", times(3, "je=1"), "djh=1 | djh=1 | djh=2"},
        {"rows=2 收购", times(3, "je=1"), "djh=1 | djh=1 | djh=1 xh=3"},
        {"rows=2 不含税", "je=9 | je=9 zk=1 | je=9", "djh=1 | djh=2 xh=1 | djh=3"},
        {"rows=3", "je=50000 | " + sixty + off + " | je=1 | je=1",
         "djh=1 | djh=1 xh=2 | djh=2 xh=1 | djh=2 xh=3 | djh=3"},
        {"rows=1", "sl=2 dj=60000 je=120000 hsje=135600 | je=1", "djh=1 | djh=2 | djh=3"},
        {"rows=3 原数模式", "je=50000 | " + sixty + off + " | je=1 | je=1",
         "djh=1 | djh=2 xh=1 | djh=2 xh=3 | djh=3"},
        {"rows=2 百望", "je=1 | sl=100000 dj=1 je=100000 hsje=113000 hszk=0.01",
         "djh=1 | djh=2 xh=1 zk=0.01 | djh=3"},
    });
}

TEST(Split, WholeQuantities)
{
    for (const QString type : {"", "不含税 "}) {
        // In the first case the invoice at 89000.00 has room for 10999.99, less than one unit of
        // 20000.00, so the line starts on invoice 2. Four units leave room for 19999.99 there,
        // again a cent short of a unit, and the fifth goes to invoice 3.
        check({
            {type + "百望", "je=89000.00 | sl=5 dj=20000.00 je=100000.00 hsje=113000.00 | je=1",
             "djh=1 | djh=2 xh=1 sl=4 je=80000.00 se=10400.00 hsje=90400.00 zk=0 hszk=0 | "
             "djh=3 xh=1 sl=1 dj=20000.00 je=20000.00 se=2600.00 hsje=22600.00 | djh=3 xh=2"},
            {type + "百望", "sl=8 dj=30000.00 je=240000.00 hsje=271200.00",
             times(2, "sl=3 je=90000.00 se=11700.00 hsje=101700.00")
                 + "djh=3 sl=2 je=60000.00 se=7800.00 hsje=67800.00"},
            {type + "航信", discounted + " | je=1",
             "sl=5 je=100000.00 se=13000.00 hsje=113000.00 zk=10000.00 hszk=11300.00 | "
             "sl=5 dj=20000.00 se=13000.00 hsje=113000.00 zk=10000.00 hszk=11300.00 | djh=3"},
            {type + "百望", "je=50000.00 | " + sixty,
             "djh=1 | djh=1 xh=2 sl=49 je=49000.00 se=6370.00 hsje=55370.00 | "
             "djh=2 xh=1 sl=11 dj=1000.00 je=11000.00 se=1430.00 hsje=12430.00"},
        });
    }
}

TEST(Split, AUnitAboveTheBoundIsCutIntoFractions)
{
    // For the costly line, 0.39 units are 97500.00, while 0.40 would be 100000.00, a cent above
    // the bound. Seven such parts use 2.73 units and leave 0.27. The parts of 航信 keep their
    // unrounded digits, hence 97500.0000.
    check({
        {"百望", costly,
         times(7, "sl=0.39 je=97500.00 se=12675.00 hsje=110175.00")
             + "djh=8 sl=0.27 je=67500.00 dj=250000 se=8775.00"},
        {"航信 不含税", costly,
         times(7, "sl=0.39 je=97500.0000 se=12675.00 hsje=110175.00")
             + "sl=0.27 je=67500.0000 se=8775.00 hsje=76275.00"},
        {"航信 不含税 low=95 up=99", "sl=2 dj=150000.00 je=300000.00",
         times(3, "sl=0.6 je=90000.000 se=11700.00 hsje=101700.00") + "sl=0.2 je=30000.000"},
    });
}

// A line that fits an empty invoice moves there uncut and keeps its given values, even a tax of 7
// that does not match its amount. A line of 95000 moves too, and the next line still joins it
// although 90,000 is passed. At 100000 no invoice could hold the line, so it is cut at once and
// fills the open invoice with 49 units.
TEST(Split, ASmallLineMovesWholeOnRequest)
{
    check({
        {"原数模式", "je=50000.00 | " + sixty + " se=7 | je=1",
         "djh=1 | id=2 djh=2 xh=1 sl=60 je=60000.00 se=7 | djh=2 xh=2"},
        {"原数模式 不含税", "je=50000.00 | " + sixty + " zk=6000.00 | je=1",
         "djh=1 | djh=2 zk=6000.00 hszk=6780.00 | djh=2 xh=3"},
        {"原数模式 不含税", "je=50000 | sl=95 dj=1000 je=95000 | je=1 | je=1",
         "djh=1 | djh=2 sl=95 | djh=2 | djh=3"},
        {"原数模式 不含税", "je=50000 | sl=100 dj=1000 je=100000", "djh=1 | djh=1 sl=49 | sl=51"},
    });
}

TEST(Split, DecimalQuantities)
{
    const QString at_450 =
        "je=30000.00 | sl=300 dj=450.000000000000000000 je=135000.00 hsje=152550.00";
    // Decimals appear only where whole units do not do: 155 units of 450.00 bring the first
    // invoice to 99750.00. With a discount the bound applies to the net amount, so a part of
    // 109999.99 less 11000.00 is allowed. The quantities still add up: 5.4999994 and 4.5000006
    // make 10.
    check({
        {"数量模式 百望", at_450,
         "djh=1 | xh=2 sl=155 je=69750.00 se=9067.50 hsje=78817.50 zk=0 hszk=0 | "
         "xh=1 sl=145 je=65250.00 dj=450.00 se=8482.50 hsje=73732.50"},
        {"数量模式 航信", at_450,
         "djh=1 | je=69750.000000000000000000 se=9067.50 hsje=78817.50 | "
         "je=65250 se=8482.50 hsje=73732.50 dj=450.000000000000000000"},
        {"数量模式 百望",
         "sl=800 dj=562.500000000000000000 je=450000.00 zk=45000.00 hsje=508500.00 hszk=50850.00",
         times(3, "sl=195.55553 je=109999.99 se=14300.00 hsje=124299.99 zk=11000.00 hszk=12430.00")
             + "sl=195 je=109687.50 se=14259.38 hsje=123946.88 zk=10968.75 hszk=12394.69 | "
               "sl=18.33341 hsje=11653.15 hszk=1165.31"},
        {"数量模式 百望 不含税", "je=30000.00 | sl=25 dj=12000.00 je=300000.00 hsje=339000.00",
         "djh=1 | djh=1 sl=5 je=60000.00 se=7800.00 hsje=67800.00 | "
             + times(2, "xh=1 sl=8 je=96000.00 se=12480.00 hsje=108480.00")
             + "id=5 djh=4 sl=4 je=48000.00 se=6240.00 hsje=54240.00"},
        {"数量模式 航信 不含税", discounted,
         "sl=5.4999994 je=109999.988000000 se=14300.00 hsje=124299.99 zk=11000.00 hszk=12430.00 | "
         "sl=4.5000006 je=90000.012000000 se=11700.00 hsje=101700.01 zk=9000.00 hszk=10170.00"},
    });
}

// The bound divides evenly by the price here: 99000 / 198000 is 0.5, 99000 / 9900 is 10 and 99000
// / 100 is 990. The part must take the whole quotient, including the zeros at its end, and may
// meet the bound exactly, as three units of 33333.33 do at 99999.99.
TEST(Split, AnExactQuotientIsSearchedInPlainDigits)
{
    check({
        {"不含税 up=99", "sl=1 dj=198000 je=198000", "sl=0.5 | sl=0.5"},
        {"不含税 up=99 数量模式", "sl=15 dj=9900.00 je=148500", "sl=10 | sl=5"},
        {"不含税 up=99 数量模式", "sl=1000 dj=100.000 je=100000", "sl=990 | sl=10"},
        {"不含税 数量模式", "sl=4 dj=33333.33 je=133333.32", "sl=3 | sl=1"},
    });
}

// Each part shows the whole quantity of 10, and the price is divided instead.
TEST(Split, UnitPrices)
{
    const QString plain = "je=30000.00 | sl=10 dj=20000 je=200000.00 hsje=226000.00";
    // The amounts 69999.98, 99999.98 and 30000.04 make up 200000.00. Only the tax of the last part
    // depends on the price type: with tax it is what remains of 226000.00, which gives 3900.00,
    // and without tax it is 13 percent of 30000.04, rounded to 3900.01.
    const QString filled =
        "djh=1 | sl=10 je=69999.98 dj=6999.998 hsdj=7909.99774 se=9100.00 hsje=79099.98 | "
        "sl=10 je=99999.98 dj=9999.998 hsdj=11299.99774 se=13000.00 hsje=112999.98 | "
        "djh=3 sl=10 je=30000.04 dj=3000.004 hsdj=3390.00452 ";
    // The first part is above the bound before its discount, but nets 99999.97. The second takes
    // the rest, so that amounts and discounts add up to those of the line.
    const QString with_discount =
        "je=111111.08 zk=11111.11 hszk=12555.55 dj=11111.108 hsdj=12555.55204 se=14444.44 "
        "hsje=125555.52 | je=88888.92 dj=8888.892 hsdj=10044.44796 se=11555.56 hsje=100444.48 "
        "hszk=10044.45 zk=8888.89";
    check({
        {"单价模式 百望", plain, filled + "se=3900.00 hsje=33900.04"},
        {"单价模式 不含税", plain, filled + "se=3900.01 hsje=33900.05"},
        {"单价模式 百望", discounted, with_discount},
        {"单价模式 不含税", discounted, with_discount},
    });
}

TEST(Split, UnitPricesFillTheInvoiceAsItIsBilled)
{
    const Settings settings = settings_of("单价模式 航信");
    const StoredRows list = stored_lines(times(4, "sl=1 hsdj=100") + "sl=1 hsdj=200000");
    const InvoiceRows rows = chaifen(calculate(list, settings), settings);
    // Each small line is 88.4955… without tax but is billed as 88.50. The part of the fifth line
    // must leave room for 354.00, not for the unrounded 353.98.
    EXPECT_EQ(rows.at(4).je + 4 * 88.50_d, 99999.98_d);
}

TEST(Split, FractionsOfACentDoNotTipAQuantityOverTheBound)
{
    // In the first case 99999.99 less 354.00 leaves 99645.99, which is 9964599 units of 0.01.
    // Counted from 353.98 it would be two units more, and the invoice would bill 100000.01.
    check({
        // The rows come to 353.98, but are billed as 354.00.
        {"航信 不含税", times(4, "je=88.495") + "sl=10000000 dj=0.01 je=100000",
         times(4, "djh=1") + "djh=1 sl=9964599 | sl=35401"},
        // A line that would fit uncut, and a last part, are held to the same sum.
        {"航信 不含税", times(4, "je=88.495") + "sl=99646 dj=1 je=99646",
         times(4, "djh=1") + "djh=1 sl=99645 | djh=2 sl=1"},
        {"航信 单价模式", times(4, "je=88.495") + "sl=1 dj=99646 je=99646 hsje=112599.98",
         times(4, "djh=1") + "djh=1 je=99645.98 | djh=2 hsje=0.02"},
        // The room of 0.015 would be rounded up to two cents.
        {"百望 不含税 low=100", "je=100000 zk=0.025 | sl=200 dj=0.005 je=1",
         "djh=1 | djh=1 sl=2 je=0.01 | sl=198"},
    });
}

TEST(Split, TheEndOfALineIsNeitherLostNorEmpty)
{
    // Two parts of 99999.98 leave one cent of 199999.97, which still gets its row. Three units of
    // 33333.33 are worth 99999.99, and the other 0.03 of the given amount has no quantity left, so
    // no row follows.
    check({
        {"单价模式 不含税", "sl=1 dj=199999.97 je=199999.97", times(2, "je=99999.98") + "je=0.01"},
        {"百望 不含税", "sl=3 dj=33333.33 je=100000.02", "sl=3 je=99999.99"},
        {"百望", "sl=3 dj=33333.33 je=100000.02 hsje=113000.02", "sl=3 je=99999.99"},
        // No room for a cent: the invoice closes without a part.
        {"单价模式 不含税 low=100", "je=99999.98 | sl=1 dj=5 je=5", "djh=1 | djh=2 je=5"},
        {"单价模式 low=100", "je=99999.989 | sl=1 dj=1.004 je=1.004 hsje=1.13 zk=1 hszk=1.13",
         "djh=1 | djh=2 zk=1.00"},
    });
}

TEST(Split, TheLastPartIsCheckedAsItIsWritten)
{
    // In the second case three units take 112999.99 of the 150666.67 with tax. The remaining
    // 37666.68 is 33333.35 without tax, so the last unit gets that as its price. Where discounts
    // round up, four parts take 0.04 of the 0.03, and the last shows 0.00 instead of a negative
    // discount.
    check({
        // Its amount follows from the price, and is above both the remainder and the bound.
        {"百望 不含税", "sl=199999 dj=1 je=199997", times(2, "sl=99999") + "sl=1"},
        {"百望 含税倒算", "sl=4 dj=33333.33 je=133333.33 hsje=150666.67",
         "dj=33333.33 | je=33333.35 dj=33333.350000000000000000"},
        // Each part rounds its discount of 0.6 cents up, or of 0.4 cents down.
        {"百望 不含税", "sl=5 dj=60000 je=300000 zk=0.03",
         times(4, "zk=0.01") + "zk=0.00 hszk=0.00"},
        {"百望", "sl=5 dj=60000 je=300000 hsje=339000 zk=0.03 hszk=0.03",
         times(4, "zk=0.01") + "zk=0.00 hszk=0"},
        // A rest of 10^-7 units would bill its cent less as much discount: the part before takes
        // it, with the whole amount and discount. At the line's price its quantity bills that
        // amount, so the price stays.
        {"百望 不含税", "sl=5.0000001 dj=99999.99 je=499999.96 zk=0.01",
         times(4, "zk=0.00") + "sl=1.0000001 je=100000.00 dj=99999.99 zk=0.01"},
        // Here the list's amount is 0.04 above what the quantity is worth, and with it the rest
        // would pass the bound: the part goes alone, and the rest follows with what the line
        // still holds of its amount, 0.05 less 0.02 of discount.
        {"百望 不含税", "sl=5.0000001 dj=99999.99 je=500000.00 zk=0.02",
         times(5, "sl=1 je=99999.99 zk=0.00") + "djh=6 sl=1E-7 je=0.05 zk=0.02"},
    });
}

TEST(Split, Refusals)
{
    // The goods in these cases are named 钢%1, so the message must carry the name as it stands,
    // without taking its %1 for a placeholder.
    const QString cannot_cut = "商品“钢%1”无法拆分，请检查数量、单价和发票上限。";
    const LineCase cases[] = {
        {"", "sl=-2 dj=-60000 je=120000 hsje=135600", cannot_cut},
        {"up=0 数量模式", "sl=1 dj=1 je=1 hsje=1.13", cannot_cut},
        {"不含税", "sl=6901234567890 dj=5 je=34506172839450", cannot_cut},
        {"", "sl=2 dj=60000 je=120000 hsje=135600 kce=1",
         "模板中包含扣除额，则自动拆分累加，必须设置为：不勾选。"},
    };
    for (const LineCase& refused : cases) {
        // Runs twice for each case, once for the type of the exception and once for its text, so
        // it builds its lines anew each time.
        const auto run = [&] {
            chaifen(invoice_lines("spmc=钢%1 " + refused.given), settings_of(refused.settings));
        };
        EXPECT_THROW(run(), Refusal) << refused.given;
        EXPECT_EQ(error_of(run), refused.expected);
    }
}

} // namespace
} // namespace velmo::fapiao
