#pragma once

#include "core/database.h"
#include "core/error.h"
#include "core/invoice_row.h"
#include "core/settings.h"

// The last checks of the list before any file is written. Each throws a Refusal.

namespace velmo {

/// The refusal of missing codes. It leaves only the lines concerned in `main` and `shadow`, for
/// the window to show.
class MissingCodes : public Refusal
{
public:
    using Refusal::Refusal;
};

/// The rows of `main`; refuses an empty list.
InvoiceRows read_list(Database& database);

/// Looks every code up again, since the classification table may have changed after the import.
void repair_codes(Database& database, InvoiceRows& rows);

/// Refuses a blank `djh`, `gfmc` or `spmc`.
void check_filled(const InvoiceRows& rows, Field field);

/// `advice_indent` is the number of blanks before each piece of advice in the message.
void check_codes_present(Database& database, const InvoiceRows& rows, int advice_indent);

void check_rates_and_limit(Database& database, const InvoiceRows& rows, const Settings& settings);

/// Refuses a document number that cannot be part of a file name.
void check_file_name_characters(const InvoiceRows& rows);

QString without_file_name_characters(const QString& text);

bool has_deduction(std::span<const InvoiceRow> rows);

} // namespace velmo
