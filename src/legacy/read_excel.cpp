/*
 * Reads one sheet into rows of typed values, deciding the type cell by cell.
 */
#include "legacy/read_excel.h"

#include "core/numbers.h"
#include "workbook/workbook.h"

#include <QFileInfo>

namespace velmo::legacy {

namespace {

Value to_value(const Cell& cell)
{
    constexpr int places = 20;
    if (!cell.is_number())
        return cell.text();
    const auto integer = cell2type<qint64>(cell);
    // The comparison lets only whole numbers through: 3.0 becomes the integer 3, while 2.5 equals
    // no integer and is rounded below instead.
    if (integer.is_converted() && double(integer.value) == cell.number())
        return integer.value;
    return round_to(cell.number(), places);
}

} // namespace

std::optional<ValueRows> read_excel(const QString& file, int sheet_index)
{
    if (!QFileInfo::exists(file))
        return std::nullopt;
    const Sheet sheet = Workbook(file).sheet(sheet_index);
    // Every row gets its place up front, so an empty one stays as an empty vector and the indexes
    // match the sheet.
    ValueRows rows(sheet.row_count());
    for (int row = 0; row < sheet.row_count(); ++row) {
        for (const Cell& cell : sheet.row(row))
            rows[row].push_back(to_value(cell));
    }
    return rows;
}

} // namespace velmo::legacy
