/*
 * Lays lines, in their given order, into invoices whose net sum should lie between the bounds
 * `fpxx` and `fpsx`. The open invoice exists only as three counters: its number, the next line
 * number and the net sum so far. Each written row is stamped from them, and closing the invoice
 * resets them for the next. A line too large for the open invoice is cut into parts, which go
 * through the same counters. The result is moved out at the end, so a splitter serves for one
 * split.
 */
#include "legacy/fapiao_old.h"
#include "pipeline/arithmetic/line_steps.h"
#include "pipeline/split/quantity_search.h"
#include "pipeline/split/remainder.h"

namespace velmo::legacy {

namespace {

using fapiao::net_amount;

constexpr int max_paper_lines = 2000;
constexpr int max_electronic_lines = 100;
constexpr double negligible_amount = 0.01; // as a double it is just above a cent

/// Counts in its own way, so it cannot use fapiao::OpenInvoice: a new buyer skips a number after a
/// full invoice, and parts know no line limit.
class OldSplitter
{
public:
    explicit OldSplitter(const Settings& settings);

    InvoiceRows split(const InvoiceRows& rows);

private:
    void place(const InvoiceRow& line);
    void cut(InvoiceRow rest);
    void write_last_part(InvoiceRow part);
    void write_filling_part(InvoiceRow& rest);

    /// The quantity that fills the open invoice; 0 when none does.
    Decimal part_quantity(const InvoiceRow& rest) const;
    bool is_beyond_line_limit() const;

    void write_new_data(InvoiceRow row);
    void close_invoice();

    const Settings& m_settings;
    fapiao::Bounds m_bounds;
    InvoiceRows m_new_data;
    qint64 m_djh = 1;
    qint64 m_xh = 1;
    Decimal m_fpje;
};

OldSplitter::OldSplitter(const Settings& settings)
    : m_settings(settings)
    , m_bounds(fapiao::invoice_bounds(settings))
{
}

InvoiceRows OldSplitter::split(const InvoiceRows& rows)
{
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The number advances even if the last line has just closed its invoice: when invoice 1 is
        // full, a new buyer starts at 3.
        if (index > 0 && rows[index].gfmc != rows[index - 1].gfmc)
            close_invoice();
        place(rows[index]);
    }
    return std::move(m_new_data);
}

void OldSplitter::place(const InvoiceRow& line)
{
    // With bounds 900 and 1000 and 400 in the open invoice, a net 300 makes 700 and leaves it
    // open, 550 makes 950 and closes it, and 700 makes 1100 and is cut.
    const Decimal amount = net_amount(line) + m_fpje;
    if (amount < m_bounds.fpxx) {
        write_new_data(line);
        m_xh += fapiao::line_count(line);
        // `m_xh` is already the next line's number, so an electronic invoice closes once it
        // reaches 101.
        if (is_beyond_line_limit())
            close_invoice();
    } else if (amount <= m_bounds.fpsx) {
        write_new_data(line);
        close_invoice();
    } else {
        cut(line);
    }
}

void OldSplitter::cut(InvoiceRow rest)
{
    while ((m_settings.djlx == PriceType::WithTax ? rest.hsje : rest.je) > 0) {
        // Thrown only when a line really has to be cut; other lines pass in this mode.
        if (m_settings.cflj_mode == SplitMode::UnitPrice)
            throw Error("拆分累加模式错误。");
        if (net_amount(rest) + m_fpje < m_bounds.fpsx) {
            write_last_part(std::move(rest));
            return;
        }

        // An open invoice may have no room for a part, and the next pass then tries an empty one.
        // If even an empty one took nothing off the amount, the loop would never end, so it
        // throws. This must be read before closing resets `m_xh`.
        const bool began_empty = m_xh == 1;
        const Decimal amount_before = rest.je;
        write_filling_part(rest);
        close_invoice();

        if (began_empty && rest.je >= amount_before)
            throw fapiao::cannot_cut(rest);
        // A rest of exactly 0.01 still counts as negligible and is dropped.
        if (std::is_lt(rest.je.abs().compare_exactly(negligible_amount)))
            return;
    }
}

void OldSplitter::write_last_part(InvoiceRow part)
{
    if (m_settings.djlx == PriceType::WithTax && m_settings.cflj_mode == SplitMode::WholeQuantity) {
        fapiao::divide_amount_with_tax(part, m_settings.kprj);
        // The price follows from the divided amount here, not the amount from the price.
        part.dj = part.je / part.sl;
    } else {
        fapiao::price_by_quantity(part, m_settings.kprj);
    }

    write_new_data(std::move(part));
    if (m_fpje >= m_bounds.fpxx)
        close_invoice();
    else
        ++m_xh;
}

void OldSplitter::write_filling_part(InvoiceRow& rest)
{
    InvoiceRow part = rest;
    part.sl = part_quantity(rest);
    // Nothing fits, so `rest` stays whole and the caller closes the invoice.
    if (part.sl * part.dj <= 0)
        return;

    fapiao::price_by_quantity(part, m_settings.kprj);
    rest.sl -= part.sl;
    rest.je -= part.je;
    rest.hsje -= part.hsje;
    // `part` began as a copy with the whole discount, so later parts find none left.
    rest.zk -= part.zk;
    write_new_data(std::move(part));
}

Decimal OldSplitter::part_quantity(const InvoiceRow& rest) const
{
    // The discount is added back because the bound applies to the net sum. With a bound of 1000,
    // 400 used, a discount of 50 and a price of 65, this gives 650 / 65 = 10.
    const Decimal cf_sl = (m_bounds.fpsx - m_fpje + rest.zk) / rest.dj;
    if (m_settings.cflj_mode == SplitMode::WholeQuantity) {
        if (cf_sl >= 1)
            return cf_sl.rounded(0, Rounding::Down);
        // One unit would fit an empty invoice, so wait for the next. A dearer unit can only be cut
        // into fractions, by the search below.
        if (rest.dj <= m_bounds.fpsx)
            return {};
    }
    return fapiao::search_quantity(cf_sl.plain_text(), rest, m_fpje, m_bounds);
}

bool OldSplitter::is_beyond_line_limit() const
{
    return (m_settings.kplx == InvoiceKind::Paper && m_xh > max_paper_lines)
           || (m_settings.kplx == InvoiceKind::Electronic && m_xh > max_electronic_lines);
}

// Leaves `m_xh` alone; the callers advance it or close the invoice.
void OldSplitter::write_new_data(InvoiceRow row)
{
    row.id = std::ssize(m_new_data) + 1;
    row.djh = QString::number(m_djh);
    row.xh = m_xh;
    m_fpje = m_fpje + row.je - row.zk;
    m_new_data.push_back(std::move(row));
}

void OldSplitter::close_invoice()
{
    ++m_djh;
    m_xh = 1;
    m_fpje = Decimal();
}

} // namespace

InvoiceRows chaifen_old(const InvoiceRows& rows, const Settings& settings)
{
    return OldSplitter(settings).split(rows);
}

} // namespace velmo::legacy
