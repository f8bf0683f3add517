#include "pipeline/split/open_invoice.h"

#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/arithmetic/line_steps.h"

#include <algorithm>

namespace velmo::fapiao {

Bounds invoice_bounds(const Settings& settings)
{
    // 10,000 yuan times one per cent. The products stay doubles, rounding errors included.
    constexpr int yuan_per_unit = 100;
    const double lower = settings.fp_bb * settings.fp_low_per * yuan_per_unit;
    double upper = settings.fp_bb * settings.fp_up_per * yuan_per_unit;
    if (settings.fp_up_per == 100)
        upper -= 0.01; // an invoice must stay below its legal limit
    return {Decimal::from_double(lower), Decimal::from_double(upper)};
}

OpenInvoice::OpenInvoice(const Settings& settings, StoredNumbers& stored)
    : m_stored(stored)
    , m_kprj(settings.kprj)
{
    if (settings.kplx != InvoiceKind::Purchase)
        m_max_row = settings.cflj_max_row;
}

Decimal OpenInvoice::cents_with(const InvoiceRow& line) const
{
    const auto [amount, se_cha] = billed(line);
    return std::max(m_billed + amount, my_round(amount_with(line)))
           + room_for_adjustment(m_djh_se_cha + se_cha);
}

Decimal OpenInvoice::cents_at_most() const
{
    const Decimal cent("0.01"); // also the most by which a part's own tax is off
    const Decimal cents = m_c_fpje.rounded(2, Rounding::Down);
    return std::max(cents < m_c_fpje ? cents + cent : m_c_fpje, m_billed)
           + room_for_adjustment(m_djh_se_cha - cent);
}

/// Where the rows carry more tax than is tolerated, the excess is later moved into their amounts.
Decimal OpenInvoice::room_for_adjustment(const Decimal& djh_se_cha) const
{
    return djh_se_cha >= 0 || is_tolerated(djh_se_cha, m_kprj) ? Decimal() : -djh_se_cha;
}

std::pair<Decimal, Decimal> OpenInvoice::billed(const InvoiceRow& line) const
{
    const Decimal je = m_stored.cents(line.je);
    const Decimal zk = m_stored.cents(line.zk);
    return {je - zk, row_se_cha(line, je)};
}

void OpenInvoice::make_room_for(const InvoiceRow& line)
{
    if (is_beyond_limit(m_next_xh + line_count(line) - 1))
        close();
}

void OpenInvoice::add(InvoiceRow row)
{
    row.id = std::ssize(m_rows) + 1;
    row.djh = QString::number(m_djh);
    row.xh = m_next_xh;

    const auto [amount, se_cha] = billed(row);
    m_c_fpje = m_c_fpje + row.je - row.zk;
    m_billed += amount;
    m_djh_se_cha += se_cha;
    m_next_xh += line_count(row);
    m_rows.push_back(std::move(row));

    if (is_beyond_limit(m_next_xh))
        close();
}

void OpenInvoice::close()
{
    if (is_empty())
        return;
    ++m_djh;
    m_next_xh = 1;
    m_c_fpje = m_billed = m_djh_se_cha = Decimal();
}

} // namespace velmo::fapiao
