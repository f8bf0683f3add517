#pragma once

#include "pipeline/split/open_invoice.h"

namespace velmo::fapiao {

/// The roundest quantity of `rest` that brings an invoice of `c_fpje` within its bounds.
///
/// `digits` spells the most that fits, without an exponent. The candidates are its beginnings, from
/// two characters up to all but one: "155.53" gives 15, 155 and 155.5. The first that is not 0 and
/// passes is taken, or else the last, which may be 0.
Decimal search_quantity(const QString& digits, const InvoiceRow& rest, const Decimal& c_fpje,
                        const Bounds& bounds);

} // namespace velmo::fapiao
