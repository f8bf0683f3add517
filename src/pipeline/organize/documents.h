#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"

// The stages that turn listed lines into the documents of the invoices.

namespace velmo {

InvoiceRows calculate_lines(StoredRows rows, const Settings& settings);

/// Both refuse a list in which a line has no quantity.
InvoiceRows merge_lines(InvoiceRows rows, const Settings& settings);
InvoiceRows split_documents(const InvoiceRows& rows, const Settings& settings);

/// `djh` with zeros in front, up to `length` characters.
QString padded_number(const QString& djh, int length);

/// Refuses two documents whose numbers are equal once they are padded to `length`.
void check_document_numbers(const InvoiceRows& rows, int length = 0);

} // namespace velmo
