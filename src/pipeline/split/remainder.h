#pragma once

#include "core/error.h"
#include "core/goods_table.h"
#include "core/invoice_row.h"
#include "core/settings.h"

#include <optional>

namespace velmo::fapiao {

/// The refusal of a line that no invoice can take a part of.
Refusal cannot_cut(const InvoiceRow& line);

/// Sets the line's amount, tax and amount with tax from its quantity and price.
void price_by_quantity(InvoiceRow& line, IssuingProgram kprj);

/// Sets the line's amount and tax from its amount with tax.
void divide_amount_with_tax(InvoiceRow& line, IssuingProgram kprj);

/// What is not yet written of a line that is being cut, and the parts that can be made of it.
///
/// Each part is rounded on its own. The last one takes what is left of the value that the list
/// gave: the amount with tax, or the quantity or amount without.
class Remainder
{
public:
    /// The line's `zklv` must be the share of its discount, which every part takes over.
    Remainder(InvoiceRow line, const Settings& settings, StoredNumbers& stored);

    const InvoiceRow& line() const { return m_line; }

    /// Whether nothing is left that could be billed.
    bool is_used_up() const;

    /// A part of `sl` units, but no more than are left, at the line's price.
    InvoiceRow part_by_quantity(const Decimal& sl) const;
    /// A part of the amount `je`, but no more than is left, with the line's whole quantity.
    InvoiceRow part_by_amount(const Decimal& je) const;
    InvoiceRow last_part() const;
    /// The whole rest as one part, which takes all of its amount, discount and quantity wherever it
    /// is written: the last part where that bills the amount in cents, else priced by the amount.
    InvoiceRow whole_rest() const;

    /// Whether taking the part would leave a rest whose discount takes all of its amount, which
    /// no invoice could bill on its own.
    bool leaves_nothing_to_bill(InvoiceRow part) const;
    /// The rest that taking the part would leave, as one part priced by what the line then still
    /// holds of its amount; nothing where that would bill nothing.
    std::optional<InvoiceRow> billable_rest_after(InvoiceRow part) const;

    /// Takes the part from the rest. Where the rest keeps only a cent, the part also takes the
    /// quantity left, which no invoice could show; the last part is then billed by its amount
    /// alone.
    void take(InvoiceRow& part);

private:
    bool is_with_tax() const { return m_settings.djlx == PriceType::WithTax; }
    bool keeps_quantity() const { return m_settings.cflj_mode == SplitMode::UnitPrice; }
    /// Whether the rest has an amount but a quantity worth less than a cent at its price.
    bool has_vanishing_quantity() const;
    bool bills_nothing() const;
    /// Whether the part's discount takes all of its amount, in cents as stored.
    bool nets_nothing(const InvoiceRow& part) const;

    /// The `je` of the last part.
    Decimal last_amount() const;
    InvoiceRow last_part_with_tax() const;
    /// By its amount, or by its quantity at the line's price.
    InvoiceRow last_part_without_tax(bool by_amount) const;
    /// Sets the tax, and the amount with tax as the amount will be billed once stored.
    void derive_tax(InvoiceRow& part) const;

    const Settings& m_settings;
    StoredNumbers& m_stored;
    InvoiceRow m_line;
    Decimal m_unbilled; ///< the line's amount in cents, less what the parts taken bill of it
};

} // namespace velmo::fapiao
