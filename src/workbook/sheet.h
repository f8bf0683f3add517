#pragma once

#include "workbook/cell.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace velmo {

/// The cells of one sheet, counted from 0 at A1. It reaches to the last row and the last column
/// that hold a value, and takes memory only for the cells that do.
class Sheet
{
public:
    class Builder;

    Sheet() = default;
    explicit Sheet(const CellRows& rows);

    int row_count() const { return int(m_row_ends.size()); }
    int column_count() const { return m_column_count; }

    /// The empty cell wherever the sheet has no value, also outside its bounds.
    const Cell& cell(int row, int column) const;

    /// One row, padded to the sheet's width.
    CellRow row(int row) const;

    /// Whether the first row begins with these texts, as cell2type() reads it.
    bool has_titles(const QStringList& titles) const;

private:
    struct PlacedCell
    {
        [[no_unique_address]] Cell cell;
        quint16 column;
        int row;
    };

    std::deque<PlacedCell> m_cells; ///< in reading order; a deque grows without copying
    std::vector<int> m_row_ends;    ///< for each row, the index behind its last cell
    int m_column_count = 0;
};

/// Collects cells in any order; of two at one place the later holds. Throws when the sheet grows
/// too large to keep or to walk through.
class Sheet::Builder
{
public:
    void add(int row, int column, Cell cell);
    Sheet finish() &&;

private:
    std::deque<PlacedCell> m_cells;
    int m_row_count = 0;
    int m_column_count = 0;
};

} // namespace velmo
