#pragma once

#include "core/database.h"
#include "core/invoice_row.h"
#include "core/settings.h"
#include "core/worker_report.h"

namespace velmo {

/// Gives a list without any buyer the default buyer. With buyer matching on, the customer library
/// then overwrites the details of the buyers it knows, and learns the others.
void complete_buyers(Database& database, StoredRows& rows, const Settings& settings,
                     const Reporter& report);

} // namespace velmo
