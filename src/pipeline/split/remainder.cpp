/*
 * Cuts one invoice line into parts and keeps in `m_line` what the parts taken so far have left of
 * it. The part methods copy `m_line` and reprice the copy, so asking for a part changes nothing;
 * `take()` alone subtracts it, and a part that is written must go through it before the next is
 * asked for. The last part is worked out from what is left, not from a share, and so absorbs the
 * rounding of those before it. Questions about a rest still to come are answered on a copy of the
 * whole object.
 */
#include "pipeline/split/remainder.h"

#include "core/text.h"
#include "pipeline/arithmetic/line_steps.h"

#include <algorithm>

namespace velmo::fapiao {

namespace {

/// 航信 takes amounts unrounded, the others in cents.
Decimal amount_for(IssuingProgram kprj, const Decimal& je)
{
    return kprj == IssuingProgram::Hangxin ? je : my_round(je);
}

Decimal amount_without_tax(const InvoiceRow& line, IssuingProgram kprj)
{
    return amount_for(kprj, line.hsje / (1 + line.slv));
}

// Reads `sl`, `dj` and `slv`, so the price must be final before this runs. The tax comes from
// quantity times price and not from `je`, which may already be rounded.
void derive_tax(InvoiceRow& part, const Decimal& je_in_cents)
{
    part.se = my_round(part.sl * part.dj * part.slv);
    part.hsje = je_in_cents + part.se;
}

// Needs `je` set and a quantity other than 0, by which it divides.
void derive_prices(InvoiceRow& part)
{
    part.dj = part.je / part.sl;
    part.hsdj = part.dj * (1 + part.slv);
}

// Amount and tax are rounded apart: 1.034 at 0.13 gives 1.03 + 0.13 = 1.16, where rounding the sum
// 1.16842 would give 1.17.
Decimal with_its_tax(const Decimal& zk, const Decimal& slv)
{
    return my_round(zk) + my_round(zk * slv);
}

void set_discount(InvoiceRow& part, const Decimal& zk)
{
    if (part.zklv > 0) {
        part.zk = my_round(zk);
        part.hszk = with_its_tax(part.zk, part.slv);
    } else {
        part.zk = part.hszk = Decimal();
    }
}

/// The rounded parts can have taken a little too much or too little of a discount.
Decimal limited(const Decimal& discount, const Decimal& amount)
{
    return discount < 0 ? Decimal() : std::min(discount, amount);
}

} // namespace

Refusal cannot_cut(const InvoiceRow& line)
{
    return Refusal(
        QString("商品“%1”无法拆分，请检查数量、单价和发票上限。").arg(quoted(line.spmc)));
}

void price_by_quantity(InvoiceRow& line, IssuingProgram kprj)
{
    line.je = amount_for(kprj, line.sl * line.dj);
    derive_tax(line, my_round(line.je));
}

void divide_amount_with_tax(InvoiceRow& line, IssuingProgram kprj)
{
    line.je = amount_without_tax(line, kprj);
    // Outside 航信 the tax is the difference, so that both add up to `hsje` exactly: 100 at 0.13
    // gives 88.50 and 11.50.
    line.se = kprj == IssuingProgram::Hangxin ? my_round(line.je * line.slv) : line.hsje - line.je;
}

// `m_unbilled` is computed from `m_stored` and `m_line`, so the class must declare it after both.
Remainder::Remainder(InvoiceRow line, const Settings& settings, StoredNumbers& stored)
    : m_settings(settings)
    , m_stored(stored)
    , m_line(std::move(line))
    , m_unbilled(m_stored.cents(m_line.je))
{
    const bool has_discount = m_line.zklv > 0;
    if (is_with_tax())
        m_line.zk = has_discount ? my_round(m_line.hszk / (1 + m_line.slv)) : Decimal();
    else
        m_line.hszk = has_discount ? with_its_tax(m_line.zk, m_line.slv) : Decimal();
}

bool Remainder::is_used_up() const
{
    // With `keeps_quantity()` the quantity never falls, and only the amount can end the line.
    return m_line.sl * m_line.dj <= 0 || my_round(last_amount()) <= 0;
}

InvoiceRow Remainder::part_by_quantity(const Decimal& sl) const
{
    InvoiceRow part = m_line;
    // A negative quantity is limited towards zero as well: of -5 left, a request for -8 gives -5.
    part.sl = m_line.sl > 0 ? std::min(sl, m_line.sl) : std::max(sl, m_line.sl);
    part.je = amount_for(m_settings.kprj, part.sl * part.dj);
    derive_tax(part);
    set_discount(part, part.je * part.zklv);
    return part;
}

InvoiceRow Remainder::part_by_amount(const Decimal& je) const
{
    InvoiceRow part = m_line;
    part.je = my_round(std::min(je, last_amount()));
    // The quantity stays whole and the price drops instead: 30 of a line of 10 units is priced at
    // 3. This must come before the tax, which is computed from the new price.
    derive_prices(part);
    derive_tax(part);
    set_discount(part, part.je * part.zklv);
    return part;
}

InvoiceRow Remainder::last_part() const
{
    return is_with_tax() ? last_part_with_tax() : last_part_without_tax(keeps_quantity());
}

InvoiceRow Remainder::whole_rest() const
{
    // With tax, the last part already divides what is left of the amount with tax.
    if (is_with_tax())
        return last_part_with_tax();
    // Where the quantity already bills the whole amount, its price stays the line's.
    InvoiceRow part = last_part();
    if (m_stored.cents(part.je) == m_stored.cents(m_line.je))
        return part;
    return last_part_without_tax(true);
}

void Remainder::take(InvoiceRow& part)
{
    if (!keeps_quantity())
        m_line.sl -= part.sl;
    m_line.je -= part.je;
    m_line.hsje -= part.hsje;
    m_line.zk -= part.zk;
    m_line.hszk -= part.hszk;
    // Counts what the part bills, not its `je`: of 10.00, two parts of 3.334 leave 3.332 in `je`
    // but 3.34 here.
    m_unbilled -= m_stored.cents(part.je);
    // Must follow the subtractions, as it judges the new rest. `m_line.sl` is not lowered, so the
    // test still holds when `last_part_with_tax()` repeats it and clears the quantity.
    if (has_vanishing_quantity())
        part.sl += m_line.sl;
}

bool Remainder::leaves_nothing_to_bill(InvoiceRow part) const
{
    if (m_line.zklv <= 0) // without a discount, a rest bills what it holds
        return false;
    // The trial runs on copies, since `take()` changes the rest and can change the part's
    // quantity.
    Remainder rest = *this;
    rest.take(part);
    return rest.bills_nothing();
}

std::optional<InvoiceRow> Remainder::billable_rest_after(InvoiceRow part) const
{
    Remainder rest = *this;
    rest.take(part);
    // 航信's parts keep fractions of a cent that they do not bill, and the rest bills them.
    if (!is_with_tax())
        rest.m_line.je = rest.m_unbilled;
    InvoiceRow last = rest.whole_rest();
    if (nets_nothing(last))
        return std::nullopt;
    return last;
}

bool Remainder::bills_nothing() const
{
    const Decimal& amount = is_with_tax() ? m_line.hsje : m_line.je;
    const Decimal& discount = is_with_tax() ? m_line.hszk : m_line.zk;
    // A rest without a discount in cents has none to lose, so it never counts here, even if its
    // amount is 0 too.
    if (my_round(discount) <= 0)
        return false;
    if (is_used_up()) // its cents would be dropped
        return my_round(amount) <= my_round(discount);
    return nets_nothing(last_part());
}

bool Remainder::nets_nothing(const InvoiceRow& part) const
{
    return m_stored.cents(part.je) <= m_stored.cents(part.zk);
}

bool Remainder::has_vanishing_quantity() const
{
    // Without tax the rest's amount follows from its quantity, so it vanishes with it.
    return is_with_tax() && !keeps_quantity() && m_line.sl > 0
           && my_round(m_line.sl * m_line.dj).is_zero() && my_round(last_amount()) > 0;
}

Decimal Remainder::last_amount() const
{
    if (is_with_tax())
        return amount_without_tax(m_line, m_settings.kprj);
    return keeps_quantity() ? m_line.je : amount_for(m_settings.kprj, m_line.sl * m_line.dj);
}

InvoiceRow Remainder::last_part_with_tax() const
{
    InvoiceRow part = m_line;
    divide_amount_with_tax(part, m_settings.kprj);

    // Outside 航信 the price may have to follow the amount: 3 units at 3.33 make 9.99, so for an
    // amount of 10.00 the price becomes 3.333…. If it still matches in cents, it stays, unless
    // `djsf` asks for the quotient.
    const bool in_cents = m_settings.kprj != IssuingProgram::Hangxin;
    if (has_vanishing_quantity()) // the part before took the quantity
        part.sl = part.dj = part.hsdj = Decimal();
    else if (keeps_quantity())
        derive_prices(part);
    else if (in_cents && m_settings.djsf == PriceMethod::FromAmount)
        part.dj = part.je / part.sl;
    else if (in_cents && my_round(part.dj * part.sl) != part.je)
        part.dj = (part.je / part.sl).rounded(price_places, Rounding::HalfEven);

    if (part.zklv > 0) {
        // The limit comes first, because `zk` is derived from the limited value.
        part.hszk = limited(part.hszk, part.hsje);
        part.zk = my_round(part.hszk / (1 + part.slv));
    } else {
        part.zk = part.hszk = Decimal();
    }
    return part;
}

InvoiceRow Remainder::last_part_without_tax(bool by_amount) const
{
    InvoiceRow part = m_line;
    if (by_amount)
        derive_prices(part);
    else
        part.je = last_amount();
    derive_tax(part);
    // Uses the discount left over, not the line's share: after two parts of 3.33 out of 10.00,
    // this one gets 3.34.
    set_discount(part, limited(part.zk, my_round(part.je)));
    return part;
}

void Remainder::derive_tax(InvoiceRow& part) const
{
    // The qualified name is needed, as the member hides the free function of the same name.
    fapiao::derive_tax(part, m_stored.cents(part.je));
}

} // namespace velmo::fapiao
