/*
 * Lets the tests compare whole sheets as CellRows, and shows cells in failure messages with quotes
 * around a text and angle brackets around anything else.
 */
#pragma once

#include "support/testing.h"
#include "workbook/workbook.h"

namespace velmo {

inline void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << (cell.is_text() ? '"' + cell.text().left(100) + '"' : '<' + cell.text() + '>');
}

inline CellRows rows_of(const Sheet& sheet)
{
    CellRows rows;
    for (int row = 0; row < sheet.row_count(); ++row)
        rows.push_back(sheet.row(row));
    return rows;
}

inline CellRows first_sheet(const QString& path, CodePage code_page = CodePage::Declared)
{
    return rows_of(Workbook(path, code_page).sheet(0));
}

} // namespace velmo
