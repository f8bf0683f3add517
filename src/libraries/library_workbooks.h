#pragma once

#include "libraries/tables.h"

// The libraries as Excel workbooks. A failure leaves both the library and the file as they were.

namespace velmo {

/// Writes the whole library in the format that the file's name says, unless the library is
/// always written as .xls.
void export_library(const Library& library, const QString& path);

/// Reads an exported library, or the workbook of the web coding service's batch matching.
void import_product_workbook(const QString& path);

void import_customer_workbook(const QString& path);

} // namespace velmo
