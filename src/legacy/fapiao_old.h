#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"

// The forerunners of the calculator in pipeline/arithmetic/fapiao.h.

namespace velmo::legacy {

/// Calculates one line below the finished line `former`, if there is one. Unlike calculate() it
/// refuses an amount alone, takes a discount from any of its three fields, and always gives the
/// price of a line with tax 18 places.
InvoiceRow calculate_old(const StoredRow& row, const InvoiceRow* former, const Settings& settings);

/// Lays lines out into invoices. Unlike chaifen() it goes by the buyer alone, has fixed line
/// limits, gives a cut line's whole discount to its first part, and cannot cut by unit price.
InvoiceRows chaifen_old(const InvoiceRows& rows, const Settings& settings);

/// Appends the line to table `main`, in a connection of its own. A failure is only logged.
bool write_db(const InvoiceRow& line);

} // namespace velmo::legacy
