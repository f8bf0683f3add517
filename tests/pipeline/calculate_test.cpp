/*
 * Feeds short goods lists through calculate and compares the outcome with text. A case holds a
 * text of settings, a text of lines and an expected text; settings_of and stored_lines turn the
 * first two into arguments, and written_like puts the resulting rows back into text. The tests go
 * from single amounts to quantities, deductions, discounts and document numbering. In the refusal
 * cases the third text is the message of the error, not a pattern.
 */
#include "pipeline/arithmetic/fapiao.h"
#include "support/line_text.h"
#include "support/testing.h"

namespace velmo::fapiao {
namespace {

// The expected text is at once the pattern for written_like, so a case checks just the fields that
// it names.
void check(std::initializer_list<LineCase> cases)
{
    for (const auto& [settings, given, expected] : cases) {
        const InvoiceRows lines = calculate(stored_lines(given), settings_of(settings));
        EXPECT_EQ(written_like(expected, lines), expected) << settings << ": " << given;
    }
}

// A quantity of 0.0 counts as none. From 100 at 13 % come 100 ÷ 1.13 = 88.4955… and a tax of
// 11.50; 航信 keeps the long amount, 百望 stores 88.50.
TEST(Calculate, AmountWithTaxAlone)
{
    check({
        {"航信", "hsje=113 sl=0.0 dj=7", "sl=0 hsdj=0 dj=7 je=100 se=13.00 hsje=113.00"},
        {"航信", "hsje=100", "je=88.49557522123893805309734513 se=11.50 hsje=100.00"},
        {"百望", "hsje=100", "je=88.50 se=11.50 hsje=100.00"},
        {"Ukey", "hsje=100.005", "je=88.50 se=11.51 hsje=100.01"},
    });
}

// The product replaces an hsje that differs: 3 × 10 = 30, not 31. The amount comes from the
// unrounded product, 3 × 10.005 = 30.015, and 30.015 ÷ 1.13 gives 26.56; taken from 30.02 it would
// be 26.57.
TEST(Calculate, QuantityAndPriceWithTax)
{
    check({
        {"百望", "sl=3 hsdj=10 hsje=31", "hsje=30.00 je=26.55 se=3.45 dj=8.850000000000000000"},
        {"百望", "sl=3 hsdj=10.005 hsje=30.02",
         "hsje=30.02 je=26.56 se=3.46 dj=8.853333333333333333"},
        {"百望", "sl=1.5 hsdj=10.01 hsje=15.02 slv=0", "hsje=15.02 je=15.02 se=0.00"},
        {"航信", "sl=3 hsdj=10 hsje=30",
         "dj=8.849557522123893805 je=26.54867256637168141592920354 se=3.45 hsje=30.00"},
        {"百望 含税倒算", "sl=3 hsdj=10", "dj=8.849557522123893805 je=26.55 se=3.45"},
        {"百望", "sl=3 hsje=100",
         "hsdj=33.33333333333333333333333333 je=88.50 dj=29.500000000000000000"},
        {"百望", "hsdj=3 hsje=100", "sl=33.33333333333333333333333333 je=88.50"},
    });
}

// 26.55 ÷ 3 fits in six places. For 100 ÷ 30000, six places give 0.003333 × 30000 = 99.99, so the
// long price stays.
TEST(Calculate, ElectronicPriceHasSixPlacesWhereTheyReproduceTheAmount)
{
    check({
        {"百望 电子", "sl=3 hsdj=10", "hsje=30.00 je=26.55 dj=8.850000"},
        {"百望 电子", "sl=30000 hsje=113",
         "hsdj=0.003766666666666666666666666667 je=100.00 se=13.00 dj=0.003333333333333333"},
    });
}

// (1000 − 200) ÷ 1.06 × 0.06 = 45.28 is the tax, and je is the rest of the 1000. With prices
// without tax, the deduction leaves the tax at 13 % of je.
TEST(Calculate, DeductionIsNotTaxed)
{
    check({
        {"航信", "hsje=1000 kce=200 slv=0.06", "se=45.28 je=954.72 hsje=1000.00"},
        {"百望", "hsje=100 kce=100", "se=0.00 je=100.00"},
        {"航信", "sl=1 hsdj=1000 kce=200 slv=0.06", "je=954.72 dj=954.720000000000000000"},
        {"百望 电子 含税倒算", "sl=2 hsdj=500 kce=200 slv=0.06", "je=954.72 dj=477.360000"},
        {"不含税", "je=100 kce=50 | je=1", "se=13.00 xh=1 | xh=2"},
    });
}

// Here je outranks the price: 10 ÷ 3 replaces dj=1. An amount of 0.004 rounds to zero and counts
// as not given, so 3 × 0.335 = 1.005 is used and gives 1.01.
TEST(Calculate, PricesWithoutTax)
{
    check({
        {"不含税", "sl=3 dj=1 je=10",
         "dj=3.333333333333333333333333333 je=10.00 se=1.30 hsje=11.30 "
         "hsdj=3.766666666666666666666666666"},
        {"不含税", "je=100 hsdj=7", "sl=0 dj=0 se=13.00 hsje=113.00 hsdj=7"},
        {"不含税", "sl=3 dj=0.335 je=0.004", "dj=0.335 je=1.01"},
        {"不含税", "dj=8 je=10", "sl=1.25 hsdj=9.04"},
    });
}

// The rate outranks a given discount and a minus sign is dropped. Where prices include tax, hszk
// outranks zk: 11.3 ÷ 1.13 = 10 replaces the 1.
TEST(Calculate, Discounts)
{
    check({
        {"不含税", "je=100 zklv=0.1 zk=3", "zk=10.000 hszk=11.30 zklv=0.1"},
        {"不含税", "je=100 zk=-5.555 hszk=1", "zk=5.56 hszk=6.28"},
        {"不含税", "je=100 hszk=11.3", "zk=0 hszk=11.3"},
        {"航信", "hsje=113 hszk=11.3 zk=1", "hszk=11.30 zk=10"},
        {"航信", "hsje=100 zklv=-0.5", "zklv=0.5 zk=44.24778761061946902654867256 hszk=50.00"},
        {"航信", "hsje=113 zk=10", "zk=10.00 hszk=11.30"},
        {"百望", "hsje=113 zklv=0.1", "hszk=11.30 zk=10.00"},
        {"百望", "hsje=113 hszk=10", "hszk=10.00 zk=8.85"},
        {"百望", "hsje=113 zk=10", "zk=10.00 hszk=11.30"},
    });
}

// A discount takes a line number of its own, hence xh goes from 3 to 5. Document numbers are
// compared as text, so 1 and 01 differ.
TEST(Calculate, LinesContinueTheirDocument)
{
    check({
        {"不含税",
         "gfmc=A je=9 | gfmc=A je=9 | gfmc=A je=9 zk=5 | gfmc=A je=9 | gfmc=B je=9 | gfmc=B je=9",
         "djh=1 xh=1 | djh=1 xh=2 | djh=1 xh=3 | djh=1 xh=5 | djh= xh=1 | djh= xh=2"},
        {"不含税", "je=9 | djh=1 je=9 | djh=01 je=9", "djh=1 xh=1 | djh=1 xh=2 | djh=01 xh=1"},
        {"不含税", "gfmc=A gfsh=1 gfdzdh=2 gfyhzh=3 bz=a email=e je=9 | bz=b je=9",
         "id=1 | id=2 gfmc=A gfsh=1 gfdzdh=2 gfyhzh=3 bz=a email="},
    });
}

// In the third list both lines are bad, and the message is that of the first, because the lines
// are worked off in order.
TEST(Calculate, Refusals)
{
    const QString advice = "，填写不完整。\n解决：请补充完整，至少填写其中2项，再导入。";
    const LineCase cases[] = {
        {"", "hsje=1 slv=", "税率不能为空，请补充完整后再导入。"},
        {"", "hsdj=5", "模板中，某行商品的数量、含税单价、含税金额" + advice},
        {"", "hsje=0.004 | hsje=1 slv=", "模板中，某行商品的数量、含税单价、含税金额" + advice},
        {"不含税", "sl=5", "模板中，某行商品的数量、单价、金额" + advice},
        {"", "sl=1 hsdj=0.004 hsje=5", "【错误】某行明细的金额为0，请检查。"},
        {"不含税", "sl=1 dj=0.004 je=0.004", "【错误】某行明细的金额为0，请检查。"},
        {"", "hsje=100 kce=100.01", "扣除额必须小于等于含税金额。"},
        {"百望", "sl=1 hsje=100 kce=-1", "扣除额必须大于等于0"},
        {"", "hsje=100 zklv=-1.5", "折扣和含税折扣必须大于0，折扣率必须介于0-1之间。"},
        {"", "hsje=100 kce=10 zk=1", "计算失败。有扣除额时，不应有折扣。"},
        {"不含税", "je=100 zk=120", "折扣金额不正确，已超过本行金额。"},
        {"", "hsje=-100", "折扣金额不正确，已超过本行金额。"},
        {"", "hsje=100 | hsje=100 kce=50",
         "差额征税发票开具不应与其他项目混开。\n如果扣除额大于0，则此单据只能有1行商品明细。\n"
         "如果误填到“扣除额”列，则需要清空“扣除额”列的内容。\n请修改好模板之后，再次导入。"},
    };
    for (const LineCase& refused : cases) {
        const auto run = [&] {
            calculate(stored_lines(refused.given), settings_of(refused.settings));
        };
        EXPECT_THROW(run(), Refusal) << refused.given;
        EXPECT_EQ(error_of(run), refused.expected);
    }
}

// A null rate means zero, whereas the empty rate among the refusals is an error.
TEST(Calculate, MissingRateIsZeroAndImpossibleNumbersFail)
{
    StoredRows rows = stored_lines("hsje=100");
    rows[0][Field::slv] = Null();
    EXPECT_EQ(calculate(rows, {})[0].se, 0);

    for (const char* line : {"hsje=1,000", "hsje=1 slv=-1", "sl=1 hsdj=11300000000"})
        EXPECT_THROW(calculate(stored_lines(line), {}), Error) << line;
}

} // namespace
} // namespace velmo::fapiao
