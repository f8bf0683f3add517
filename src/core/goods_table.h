#pragma once

#include "core/database.h"
#include "core/invoice_row.h"

// Table `main` holds the list being prepared; `shadow` is the copy that the window shows. Each
// function that writes is one transaction.

namespace velmo {

/// The rows of `main`, in the order of their ids.
StoredRows read_stored_rows(Database& database);
InvoiceRows read_invoice_rows(Database& database);

/// Replaces the content of `main`. Rows without an id are numbered from 1. The `dj` of an
/// InvoiceRow is stored without an exponent, since the list shows it as stored.
void replace_main(Database& database, const StoredRows& rows);
void replace_main(Database& database, const InvoiceRows& rows);

/// What the numeric columns of `main` make of a number. SQLite turns its text into a double, not
/// always the nearest one, which comes back as its shortest text.
class StoredNumbers
{
public:
    explicit StoredNumbers(Database& database);

    Decimal operator()(const Decimal& number);

    /// The number as stored, rounded to cents as an issuing program does.
    Decimal cents(const Decimal& number);

private:
    Statement m_conversion;
};

/// The rows as they would come back from `main`, at a fraction of the cost. Its numeric columns
/// turn a number's text into a double, which loses the trailing zeros and all digits beyond the
/// double's; only `dj` stays a text.
InvoiceRows as_stored(Database& database, InvoiceRows rows);

void copy_main_to_shadow(Database& database);

/// Empties both tables for a new list.
void clear_goods_tables(Database& database);

} // namespace velmo
