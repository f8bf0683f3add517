#pragma once

#include "core/error.h"
#include "core/invoice_row.h"
#include "core/settings.h"

// The steps of calculating one line, in their order. The order of the operations inside them is
// part of the result: it decides the last digit of a quotient and the trailing zeros of `dj`.

namespace velmo::fapiao {

inline constexpr int price_places = 18;

/// Reads the numbers; an empty rate is refused, since it must not pass for a rate of 0.
InvoiceRow read_line(const StoredRow& stored);

/// Completes quantity, price and amount of the given price type from any two of them, or accepts
/// the amount alone.
void complete_given_values(InvoiceRow& line, PriceType djlx);

/// The refusal of a line that gives too few of these three.
Refusal incomplete_line(PriceType djlx);

/// Works out the tax, and the price and amount of the other price type.
void derive_amounts(InvoiceRow& line, const Settings& settings);

/// The fields by which a line can give its discount.
enum class DiscountSource { Rate, WithoutTax, WithTax };

/// Checks the discount and completes it from the first of `sources` that the line fills.
void complete_discount(InvoiceRow& line, std::span<const DiscountSource> sources,
                       const Settings& settings);

/// The lines that a goods line takes on an invoice: its discount is a line of its own.
inline int line_count(const InvoiceRow& line)
{
    return line.zk.is_zero() ? 1 : 2;
}

/// Numbers the line within its document. `former` is the finished line above it, if there is one.
void number_line(InvoiceRow& line, const InvoiceRow* former);

} // namespace velmo::fapiao
