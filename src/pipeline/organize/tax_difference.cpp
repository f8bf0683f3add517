/*
 * Corrects documents whose tax has drifted too far from amount times rate. Each document gets its
 * own Adjustment, which sums the differences of its rows, recomputes taxes until the sum is
 * tolerated, and then shifts amounts to win back the total with tax. It works through pointers
 * into the caller's rows, so that vector must not grow or shrink meanwhile.
 */
#include "pipeline/organize/tax_difference.h"

#include "core/error.h"
#include "core/text.h"
#include "pipeline/arithmetic/fapiao.h"

#include <algorithm>

namespace velmo {

namespace {

using fapiao::is_tolerated;
using fapiao::row_se_cha;

bool is_settled(const Decimal& adjust_se)
{
    return std::is_lteq(adjust_se.abs().compare_exactly(0.0001));
}

class Adjustment
{
public:
    Adjustment(std::span<InvoiceRow> document, const Settings& settings)
        : m_settings(settings)
        , m_djh(document.front().djh)
    {
        // A deduction lowers the tax on purpose; that is no difference to adjust.
        for (InvoiceRow& line : document) {
            if (line.kce <= 0) {
                m_lines.push_back(&line);
                m_djh_se_cha += row_se_cha(line);
            }
        }
        // Turned round so that both steps change the last rows of the document first.
        std::ranges::reverse(m_lines);
    }

    void run(const Reporter& report)
    {
        if (is_tolerated(m_djh_se_cha, m_settings.kprj))
            return;
        if (!is_settled(restore_total(recompute_taxes())))
            report({ReportCode::Notice,
                    "单据号" + quoted(m_djh) + "恢复含税金额，超过范围，没有调整完毕。"});
    }

private:
    /// Returns what the document's total with tax has lost.
    Decimal recompute_taxes()
    {
        Decimal adjust_se;
        for (InvoiceRow* line : m_lines) {
            // Only a row whose difference has the sign of the document's sum can bring that sum
            // closer to zero.
            if (row_se_cha(*line) * m_djh_se_cha <= 0)
                continue;
            const Decimal se = my_round(line->je * line->slv);
            // With je 100.00, rate 0.13 and se 13.02, the new tax is 13.00; the total with tax
            // falls from 113.02 to 113.00, and 0.02 is owed.
            adjust_se += line->se - se;
            line->se = se;
            line->hsje = my_round(line->je + se);
            if (is_tolerated(m_djh_se_cha + adjust_se, m_settings.kprj))
                return adjust_se;
        }
        throw Refusal(QString("单据号%1税额差，%2超过范围，没有调整完毕。")
                          .arg(quoted(m_djh), (m_djh_se_cha + adjust_se).plain_text()));
    }

    /// Returns what no line could take back.
    Decimal restore_total(Decimal adjust_se)
    {
        for (InvoiceRow* line : m_lines) {
            if (is_settled(adjust_se))
                break;
            // Continuing that example, (113.00 + 0.02) / 1.13 rounds to 100.02, whose tax is
            // 13.00. The total is 113.02 again and nothing is owed.
            const Decimal je = my_round((line->hsje + adjust_se) / (1 + line->slv));
            // The amount must stay positive and must not fall below the discount.
            if (je <= 0 || je < my_round(line->zk) || row_se_cha(*line) * m_djh_se_cha < 0)
                continue;
            const Decimal org_hsje = line->hsje;
            set_amount(*line, je);
            // Rounding can miss the target, so the rest goes to the next row.
            adjust_se += org_hsje - line->hsje;
        }
        return adjust_se;
    }

    void set_amount(InvoiceRow& line, const Decimal& je) const
    {
        line.je = je;
        line.se = my_round(je * line.slv);
        line.hsje = je + line.se;
        if (line.dj > 0 && !line.sl.is_zero()) {
            line.dj = je / line.sl;
            const Decimal in_cents = my_round(line.dj);
            // Prefer a price in whole cents if it gives the amount back: 100.02 for 6 pieces is
            // 16.67 each and fits, while for 7 pieces 14.29 gives 100.03 and does not.
            const bool fits = my_round(line.sl * in_cents) == je;
            line.dj = fits ? in_cents : fapiao::rounded_price(line, m_settings.kplx);
        }
    }

    const Settings& m_settings;
    QString m_djh;
    std::vector<InvoiceRow*> m_lines; ///< from the last to the first
    Decimal m_djh_se_cha;
};

} // namespace

void adjust_tax_differences(InvoiceRows& rows, const Settings& settings, const Reporter& report)
{
    for (const std::span<InvoiceRow> document : document_runs(std::span(rows)))
        Adjustment(document, settings).run(report);
}

} // namespace velmo
