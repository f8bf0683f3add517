/*
 * Checks a sheet name and its cells against the limits of the chosen format, then has the whole
 * file built in memory and written. All checks come first, because the functions that build the
 * file rely on them.
 */
#include "workbook/writer.h"

#include "core/files.h"
#include "workbook/bounds.h"
#include "workbook/failures.h"
#include "workbook/format_writer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmo {

using namespace workbook;

namespace {

void check_sheet_name(const QString& name)
{
    // An apostrophe is refused only at either end: "Bob's" passes, "'Bob" does not.
    static const QRegularExpression forbidden(R"([\[\]:*?/\\\x00-\x1F]|\A'|'\z)");
    if (name.isEmpty() || name.size() > max_sheet_name_size || name.contains(forbidden))
        throw Error(QString(failures::bad_sheet_name).arg(name));
}

void check_cells(const CellRows& rows, Grid grid)
{
    const auto is_too_wide = [&](const CellRow& row) { return std::ssize(row) > grid.columns; };
    if (std::ssize(rows) > grid.rows || std::any_of(rows.begin(), rows.end(), is_too_wide))
        throw Error(QString(failures::beyond_grid).arg(grid.rows).arg(grid.columns));
    for_each_value(rows, [](int row, int column, const Cell& cell) {
        // for_each_value() skips blank cells, so only written ones are judged. An error cell is
        // measured by its text. The reported position counts from 1.
        if (cell.is_number() ? !std::isfinite(cell.number()) : cell.text().size() > max_text_size)
            throw Error(QString(failures::bad_cell).arg(row + 1).arg(column + 1));
    });
}

} // namespace

void write_excel(const QString& file, const QString& sheet_name, const CellRows& data,
                 ExcelFormat format)
{
    const bool is_xlsx =
        format == ExcelFormat::ByName && file.endsWith(".xlsx", Qt::CaseInsensitive);
    check_sheet_name(sheet_name);
    check_cells(data, is_xlsx ? xlsx_grid : xls_grid);
    // The bytes are complete before write_bytes() is called, so a failure while building them
    // leaves an existing file untouched.
    write_bytes(file, is_xlsx ? make_xlsx(sheet_name, data) : make_xls(sheet_name, data));
}

} // namespace velmo
