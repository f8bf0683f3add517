#pragma once

#include "core/database.h"
#include "core/invoice_row.h"
#include "core/settings.h"
#include "core/worker_report.h"
#include "pipeline/organize/smart_coder.h"

namespace velmo {

/// With code matching on, takes every line's code from the product library, which learns the
/// uncoded names and the service's proposals for them. Then applies the non-oil rule.
void complete_codes(Database& database, StoredRows& rows, const Settings& settings,
                    const SmartCoder& smart_coder, const Reporter& report);

/// Gives every line its full code and short name. While any code is missing or not listed, it
/// refuses, and hands the names concerned to the clipboard and to a text file.
void check_codes(Database& database, StoredRows& rows, const Reporter& report);

/// Stores the service's proposals in the product library.
void store_proposals(Database& database, const std::vector<CodeProposal>& proposals);

} // namespace velmo
