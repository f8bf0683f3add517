#include "core/error.h"
#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/split/open_invoice.h"
#include "pipeline/split/quantity_search.h"
#include "pipeline/split/remainder.h"

#include <algorithm>

namespace velmo::fapiao {

namespace {

/// A line that needs more is a slip, such as a bar code for a quantity, and would fill the memory.
constexpr int max_invoices_per_line = 1'000'000;

/// The share of the line's discount, however the list gave it.
Decimal discount_rate(const InvoiceRow& line, PriceType djlx)
{
    if (djlx == PriceType::WithTax)
        return line.hszk > 0 ? line.hszk / line.hsje : Decimal();
    return line.zk > 0 ? line.zk / line.je : Decimal();
}

class Splitter
{
public:
    explicit Splitter(const Settings& settings);

    InvoiceRows split(const InvoiceRows& rows);

private:
    void place(InvoiceRow line);
    void cut(InvoiceRow line);
    bool fits(const InvoiceRow& row) const;
    bool bills_within_bound(const InvoiceRow& part) const;

    // Each of these has finished the line when it returns true.
    bool write_last_part(const Remainder& rest);
    bool write_filling_part(Remainder& rest, InvoiceRow part);
    bool move_whole(const InvoiceRow& line);
    bool add_last_part(InvoiceRow part);
    void add_part(Remainder& rest, InvoiceRow part);

    /// The part that fills the open invoice; nothing when it has no room for one.
    std::optional<InvoiceRow> filling_part(const Remainder& rest) const;

    // These size a part for an invoice that holds the amount `filled`.
    std::optional<InvoiceRow> sized_part(const Remainder& rest, const Decimal& filled) const;
    std::optional<InvoiceRow> whole_units_part(const Remainder& rest, const Decimal& filled) const;
    InvoiceRow searched_part(const Remainder& rest, const Decimal& filled) const;
    std::optional<InvoiceRow> unit_price_part(const Remainder& rest, const Decimal& filled) const;
    Decimal fitting_quantity(const InvoiceRow& line, const Decimal& filled) const;

    const Settings& m_settings;
    Bounds m_bounds;
    Decimal m_bound_in_cents; ///< what an invoice that holds a part may bill
    Database m_memory{":memory:", Database::IfMissing::Create}; // for SQLite's conversions
    StoredNumbers m_stored{m_memory};
    OpenInvoice m_invoice;
};

Splitter::Splitter(const Settings& settings)
    : m_settings(settings)
    , m_bounds(invoice_bounds(settings))
    , m_invoice(settings, m_stored)
{
    // The settings take a lower bound above the upper one without a word. The lower gives way,
    // so that no invoice passes its upper bound to count as full.
    m_bounds.fpxx = std::min(m_bounds.fpxx, m_bounds.fpsx);
    m_bound_in_cents = my_round(m_bounds.fpsx);
}

InvoiceRows Splitter::split(const InvoiceRows& rows)
{
    m_invoice.reserve(rows.size() + rows.size() / 4); // with room for parts: rows are large to move
    const InvoiceRow* former = nullptr;
    for (const InvoiceRow& line : rows) {
        if (former && (line.gfmc != former->gfmc || line.djh != former->djh))
            m_invoice.close();
        place(line);
        former = &line;
    }
    return m_invoice.take_rows();
}

void Splitter::place(InvoiceRow line)
{
    line.zklv = discount_rate(line, m_settings.djlx);
    m_invoice.make_room_for(line);

    if (!fits(line)) {
        cut(std::move(line));
        return;
    }
    const Decimal amount = m_invoice.amount_with(line);
    m_invoice.add(std::move(line));
    if (amount >= m_bounds.fpxx)
        m_invoice.close();
}

void Splitter::cut(InvoiceRow line)
{
    if (line.kce > 0)
        throw Refusal(split_deduction_message);
    if (net_amount(line) > m_bounds.fpsx * max_invoices_per_line)
        throw cannot_cut(line);

    Remainder rest(std::move(line), m_settings, m_stored);
    m_invoice.make_room_for(rest.line()); // its discount can have become a cent where it was none
    do {
        if (write_last_part(rest) || move_whole(rest.line()))
            return;

        if (auto part = filling_part(rest); part && my_round(part->je) > 0) {
            if (write_filling_part(rest, std::move(*part)))
                return;
        } else if (m_invoice.is_empty()) {
            throw cannot_cut(rest.line());
        }
        m_invoice.close();
    } while (!rest.is_used_up());
}

bool Splitter::fits(const InvoiceRow& row) const
{
    return m_invoice.amount_with(row) <= m_bounds.fpsx
           && m_invoice.cents_with(row) <= m_bounds.fpsx;
}

/// Inside a cut, the parts are held to what the invoice bills as stored, in cents. A bound whose
/// double lies a trace under a cent, or parts of 航信 that pass it by less than half a cent, would
/// otherwise leave a rest to an invoice of its own that bills nothing.
bool Splitter::bills_within_bound(const InvoiceRow& part) const
{
    return m_invoice.cents_with(part) <= m_bound_in_cents;
}

bool Splitter::write_last_part(const Remainder& rest)
{
    return m_invoice.amount_with(rest.line()) < m_bounds.fpsx && add_last_part(rest.last_part());
}

/// Writes the part that fills the open invoice, and its rest with it or after it where that rest
/// could bill nothing at its quantity's worth.
bool Splitter::write_filling_part(Remainder& rest, InvoiceRow part)
{
    if (rest.leaves_nothing_to_bill(part)) {
        // The bound is on the net amount, to which such a rest adds little or nothing: where the
        // bound leaves room for it, the part takes it whole, amount, discount and quantity.
        if (add_last_part(rest.whole_rest()))
            return true;
        // Each part is priced by its quantity, so their rounding can leave cents in the line's
        // amount that its quantity no longer holds. The rest then follows the part alone, priced
        // by what the line still holds of its amount, so that it bills those cents and not 0.00.
        if (const std::optional<InvoiceRow> last = rest.billable_rest_after(part)) {
            add_part(rest, std::move(part));
            m_invoice.close();
            return m_invoice.amount_with(*last) < m_bounds.fpsx && add_last_part(*last);
        }
        // Where even that bills nothing, the rest's discount goes to the part before it, as its
        // quantity is worth no more. The row is priced by its quantity, as any last part is, and
        // takes the whole discount and quantity.
        if (add_last_part(rest.last_part()))
            return true;
    }
    add_part(rest, std::move(part));
    return false;
}

void Splitter::add_part(Remainder& rest, InvoiceRow part)
{
    rest.take(part);
    m_invoice.add(std::move(part));
}

bool Splitter::add_last_part(InvoiceRow part)
{
    // The last part is worked out anew and can come out a few cents above the remainder.
    if (!bills_within_bound(part))
        return false;

    m_invoice.add(std::move(part));
    if (m_invoice.c_fpje() >= m_bounds.fpxx)
        m_invoice.close();
    return true;
}

/// 原数模式: a line that a new invoice can hold goes there uncut.
bool Splitter::move_whole(const InvoiceRow& line)
{
    const bool is_moved = m_settings.cflj_mode == SplitMode::WholeQuantity
                          && m_settings.is_small_no_chaifen && m_invoice.c_fpje() > 0
                          && net_amount(line) < m_bounds.fpsx
                          && fitting_quantity(line, m_invoice.c_fpje()) >= 1;
    if (is_moved) {
        m_invoice.close();
        m_invoice.add(line);
    }
    return is_moved;
}

std::optional<InvoiceRow> Splitter::filling_part(const Remainder& rest) const
{
    auto part = sized_part(rest, m_invoice.c_fpje());
    if (!part || bills_within_bound(*part))
        return part;

    // The rounding of the invoice's rows can leave less room than their sum suggests.
    Decimal filled = m_invoice.cents_at_most();
    part = sized_part(rest, filled);
    // And the part's own amount can round up once stored. Until the invoice bills it within the
    // bound in cents, each try leaves it the room that it took, less what it billed too much, and
    // at least a cent less than before.
    const Decimal cent("0.01");
    for (Decimal billed; part && (billed = m_invoice.cents_with(*part)) > m_bound_in_cents;) {
        filled = std::max(filled, m_bounds.fpsx - net_amount(*part))
                 + std::max(billed - m_bound_in_cents, cent);
        if (filled >= m_bounds.fpsx)
            return std::nullopt;
        part = sized_part(rest, filled);
    }
    return part;
}

std::optional<InvoiceRow> Splitter::sized_part(const Remainder& rest, const Decimal& filled) const
{
    if (m_settings.cflj_mode == SplitMode::WholeQuantity)
        return whole_units_part(rest, filled);
    if (m_settings.cflj_mode == SplitMode::DecimalQuantity)
        return searched_part(rest, filled);
    return unit_price_part(rest, filled);
}

std::optional<InvoiceRow> Splitter::whole_units_part(const Remainder& rest,
                                                     const Decimal& filled) const
{
    if (const Decimal cf_sl = fitting_quantity(rest.line(), filled); cf_sl >= 1)
        return rest.part_by_quantity(cf_sl.rounded(0, Rounding::Down));
    if (rest.line().dj > m_bounds.fpsx) // no invoice could hold a whole unit
        return searched_part(rest, filled);
    return std::nullopt;
}

InvoiceRow Splitter::searched_part(const Remainder& rest, const Decimal& filled) const
{
    const Decimal cf_sl = fitting_quantity(rest.line(), filled);
    QString digits = cf_sl.plain_text();
    if (!digits.contains('.'))
        digits += ".0";
    const Decimal sl = search_quantity(digits, rest.line(), filled, m_bounds);
    return rest.part_by_quantity(sl.is_zero() ? cf_sl : sl);
}

std::optional<InvoiceRow> Splitter::unit_price_part(const Remainder& rest,
                                                    const Decimal& filled) const
{
    const Decimal& zklv = rest.line().zklv;
    if (zklv >= 1) // a free line fills nothing; only its rounding made it overflow
        return std::nullopt;

    // A cent for each value that is rounded: the amount, and the discount if there is one.
    const Decimal margin(zklv > 0 ? "0.02" : "0.01");
    return rest.part_by_amount((m_bounds.fpsx - margin - filled) / (1 - zklv));
}

/// With a discount this errs on the low side, since 1 + rate is less than 1 / (1 − rate).
Decimal Splitter::fitting_quantity(const InvoiceRow& line, const Decimal& filled) const
{
    return (m_bounds.fpsx - filled) * (1 + line.zklv) / line.dj;
}

} // namespace

InvoiceRows chaifen(const InvoiceRows& rows, const Settings& settings)
{
    return Splitter(settings).split(rows);
}

} // namespace velmo::fapiao
