#pragma once

#include "workbook/cell.h"

namespace velmo {

enum class ExcelFormat {
    ByName, ///< an .xlsx file when the name ends so, otherwise an .xls file
    Xls,    ///< whatever the name
};

/// Writes `data` from A1 on into a new workbook with one sheet. A text stays a text, even "007" or
/// "=1+1"; an empty one leaves its cell empty, and an error is written as its text. An .xls file
/// keeps a number exactly, an .xlsx file only its first 16 digits.
///
/// Throws when the format cannot hold the data or the file cannot be written. A file of that name
/// is then left as it was.
void write_excel(const QString& file, const QString& sheet_name, const CellRows& data,
                 ExcelFormat format = ExcelFormat::ByName);

} // namespace velmo
