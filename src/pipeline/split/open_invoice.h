#pragma once

#include "core/goods_table.h"
#include "core/invoice_row.h"
#include "core/settings.h"

#include <optional>
#include <utility>

namespace velmo::fapiao {

/// An invoice is full from `fpxx` on and never passes `fpsx`; both in yuan without tax.
struct Bounds
{
    Decimal fpxx;
    Decimal fpsx;
};

/// The bounds as the settings give them, in whatever order.
Bounds invoice_bounds(const Settings& settings);

/// What a line adds to its invoice: the amount without tax, less the discount.
inline Decimal net_amount(const InvoiceRow& line)
{
    return line.je - line.zk;
}

/// The invoice being filled, behind the rows of those already closed. It alone gives out ids,
/// invoice numbers and line numbers, and it keeps the line limit. It counts the rows' cents as
/// table `main` will hold them.
class OpenInvoice
{
public:
    OpenInvoice(const Settings& settings, StoredNumbers& stored);

    bool is_empty() const { return m_next_xh == 1; }
    /// The sum of the rows' net amounts.
    const Decimal& c_fpje() const { return m_c_fpje; }
    Decimal amount_with(const InvoiceRow& line) const { return net_amount(line) + m_c_fpje; }

    /// The most that the invoice can come to with `line`: the rounded sum or the sum of the rounded
    /// rows, whichever is more, and what adjusting its tax difference can add.
    Decimal cents_with(const InvoiceRow& line) const;
    /// An amount in cents that covers all of that for the present rows, whatever part joins them.
    Decimal cents_at_most() const;

    /// Closes the invoice if it has no line numbers left for `line` and its discount.
    void make_room_for(const InvoiceRow& line);

    /// Writes the row, and closes the invoice if that was its last line.
    void add(InvoiceRow row);

    /// Goes on to the next invoice. An empty one stays open, so no number is skipped.
    void close();

    void reserve(std::size_t row_count) { m_rows.reserve(row_count); }
    InvoiceRows take_rows() { return std::move(m_rows); }

private:
    bool is_beyond_limit(qint64 xh) const { return m_max_row && xh > *m_max_row; }
    Decimal room_for_adjustment(const Decimal& djh_se_cha) const;
    /// The line's amount less discount, and its row_se_cha(), as billed once stored.
    std::pair<Decimal, Decimal> billed(const InvoiceRow& line) const;

    StoredNumbers& m_stored;
    IssuingProgram m_kprj;
    std::optional<int> m_max_row;
    InvoiceRows m_rows;
    qint64 m_djh = 1;
    qint64 m_next_xh = 1;
    Decimal m_c_fpje;
    Decimal m_billed;     ///< the sum of the rounded rows, which the invoice will show
    Decimal m_djh_se_cha; ///< the sum of the rows' tax differences
};

} // namespace velmo::fapiao
