#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"
#include "core/worker_report.h"

namespace velmo {

/// The issuing programs refuse an invoice whose tax is too far from amount × rate, and the cents
/// of many lines add up. Where they do, this recomputes the tax of a document's last lines, and
/// then moves their amounts so that the document keeps its total with tax.
void adjust_tax_differences(InvoiceRows& rows, const Settings& settings, const Reporter& report);

} // namespace velmo
