/*
 * Checks which lines merge joins and what the joined line holds. The comparison comes after a
 * second calculate, so the amounts seen follow from the merged quantities and the rounded prices.
 */
#include "pipeline/arithmetic/fapiao.h"
#include "support/line_text.h"
#include "support/testing.h"

namespace velmo::fapiao {
namespace {

/// Calculates, merges to two places and calculates again, as the organizing pass does.
void expect_merged(const QString& choices, const QString& given, const QString& expected)
{
    const Settings settings = settings_of(choices);
    const InvoiceRows merged = merge(calculate(stored_lines(given), settings), 2, settings.djlx);
    EXPECT_EQ(written_like(expected, calculate(merged, settings)), expected) << given;
}

// 2.345 becomes 2.34 without tax, so the lines join, but 2.35 with tax, so they stay apart.
TEST(Merge, PricesAreRoundedByTheirType)
{
    expect_merged("不含税", "sl=1 dj=2.345 | sl=2 dj=2.34", "sl=3 dj=2.34 je=7.02 hsje=7.93");
    expect_merged("百望", "sl=1 hsdj=2.345 | sl=2 hsdj=2.34", "hsdj=2.35 | hsdj=2.34");
    expect_merged("百望", "", "");
}

// Remark and code may differ between repeats; the first line's values stay, and the quantities add
// up to 1 + 2 = 3.
TEST(Merge, TheFirstLineTakesItsRepeatsAcrossDocuments)
{
    expect_merged("百望",
                  "spmc=a bz=x sl=1 hsdj=113 | spmc=b sl=1 hsdj=1 | "
                  "djh=2 spmc=a bz=y spbm=9 sl=2 hsdj=113 | spmc=c sl=1 hsdj=1",
                  "id=1 djh=1 bz=x spbm= sl=3 je=300.00 hsje=339.00 | id=2 xh=2 | id=4 djh=2 xh=1");
}

TEST(Merge, DifferentGoodsStayApart)
{
    // The last entry sets a|b with c against a with b|c, which a key joined by | would take for
    // the same goods.
    for (const QString difference :
         {"gfmc=B", "gfsh=91", "spmc=b", "ggxh=b", "jldw=b", "slv=0.09", "spmc=a ggxh=b|c"}) {
        const QString line = "gfmc=A spmc=a|b ggxh=c sl=1 hsdj=5";
        expect_merged("", line + " | " + line + ' ' + difference, "sl=1 | sl=1");
    }
    expect_merged("", "djh=1 sl=1 hsdj=5 kce=1 | djh=2 sl=1 hsdj=5 | djh=3 sl=1 hsdj=5 kce=2",
                  "sl=1 kce=1 | sl=1 kce=0 | sl=1 kce=2");
}

// The rate survives where both lines share it. Otherwise it becomes 0: 56.50 of 1,130 is no longer
// half.
TEST(Merge, DiscountsAddUp)
{
    const QString half_off = "sl=1 hsdj=113 zklv=0.5";
    expect_merged("航信", half_off + " | sl=9 hsdj=113", "sl=10 hszk=56.50 zklv=0");
    expect_merged("百望", "sl=9 hsdj=113 | " + half_off, "sl=10 hszk=56.50 zk=50.00");
    expect_merged("百望", half_off + " | " + half_off, "sl=2 hszk=113.00 zklv=0.5");
    expect_merged("不含税", "sl=1 dj=100 zklv=0.5 | sl=1 dj=100 zk=7", "zk=57.00 hszk=64.41");
}

} // namespace
} // namespace velmo::fapiao
