#pragma once

#include "workbook/cell.h"

#include <QByteArray>

// Each gives the bytes of a whole file. write_excel() has checked that the format holds the data.

namespace velmo::workbook {

QByteArray make_xls(const QString& sheet_name, const CellRows& rows);
QByteArray make_xlsx(const QString& sheet_name, const CellRows& rows);

/// Calls `visit(row, column, cell)` for the cells that are written: all but the blank ones.
template <typename Visit>
void for_each_value(const CellRows& rows, Visit visit)
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const Cell& cell = rows[row][column];
            if (cell.is_number() || !cell.text().isEmpty())
                visit(int(row), int(column), cell);
        }
    }
}

} // namespace velmo::workbook
