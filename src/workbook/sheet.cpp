/*
 * Stores a sheet as one sorted run of its filled cells, with an index of where each row ends.
 * Builder::add() checks and collects cells in any order, and finish() sorts them and derives the
 * index. Sheet::cell() relies on both: the index gives the span of a row, and a binary search
 * finds the column in it. Row copies and title checks go through cell(), so gaps read as empty
 * cells.
 */
#include "workbook/sheet.h"

#include "workbook/bounds.h"
#include "workbook/failures.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace velmo {

using namespace workbook;

Sheet::Sheet(const CellRows& rows)
{
    Builder builder;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            builder.add(int(row), int(column), rows[row][column]);
    }
    *this = std::move(builder).finish();
}

const Cell& Sheet::cell(int row, int column) const
{
    static const Cell empty;
    if (row < 0 || row >= row_count())
        return empty;
    const auto begin = m_cells.begin() + (row == 0 ? 0 : m_row_ends[row - 1]);
    const auto end = m_cells.begin() + m_row_ends[row];
    // The search finds the first cell to the right of `column`, so the wanted one is just before
    // it. Where two cells share a place, this picks the one that was added later.
    const auto behind = std::partition_point(
        begin, end, [column](const PlacedCell& placed) { return placed.column <= column; });
    return behind != begin && behind[-1].column == column ? behind[-1].cell : empty;
}

CellRow Sheet::row(int row) const
{
    CellRow cells;
    cells.reserve(m_column_count);
    for (int column = 0; column < m_column_count; ++column)
        cells.push_back(cell(row, column));
    return cells;
}

bool Sheet::has_titles(const QStringList& titles) const
{
    for (int column = 0; column < titles.size(); ++column) {
        if (cell2type<QString>(cell(0, column)).value != titles[column])
            return false;
    }
    return true;
}

void Sheet::Builder::add(int row, int column, Cell cell)
{
    if (cell.is_empty())
        return;
    // The check also makes sure that the column fits the quint16 in which it is kept.
    if (row < 0 || row >= xlsx_grid.rows || column < 0 || column >= xlsx_grid.columns)
        throw Error(failures::damaged);
    m_row_count = std::max(m_row_count, row + 1);
    m_column_count = std::max(m_column_count, column + 1);
    // A single far cell is enough to stretch the sheet. In the last of 1,048,576 rows, a cell in
    // the 95th column is accepted, and one in the 96th makes 100,663,296 places and throws.
    if (qint64(m_row_count) * m_column_count > max_sheet_area)
        throw Error(QString(failures::stray_cell).arg(m_row_count).arg(m_column_count));
    if (m_cells.size() == max_cell_count)
        throw Error(failures::too_large);
    m_cells.push_back({std::move(cell), quint16(column), row});
}

Sheet Sheet::Builder::finish() &&
{
    const auto precedes = [](const PlacedCell& left, const PlacedCell& right) {
        return std::tie(left.row, left.column) < std::tie(right.row, right.column);
    };
    // Cells that arrive in reading order are not sorted again. The sort must be stable, since
    // cell() takes the last of several cells at one place.
    if (!std::is_sorted(m_cells.begin(), m_cells.end(), precedes))
        std::stable_sort(m_cells.begin(), m_cells.end(), precedes);

    Sheet sheet;
    sheet.m_column_count = m_column_count;
    sheet.m_row_ends.resize(m_row_count);
    // First the cells of each row are counted, then the counts are added up. Rows with 2, 0 and 3
    // cells give 2, 2 and 5, so the empty row spans from 2 to 2.
    for (const PlacedCell& placed : m_cells)
        ++sheet.m_row_ends[placed.row];
    std::partial_sum(sheet.m_row_ends.begin(), sheet.m_row_ends.end(), sheet.m_row_ends.begin());
    sheet.m_cells = std::move(m_cells);
    return sheet;
}

} // namespace velmo
