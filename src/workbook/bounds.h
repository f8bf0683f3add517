#pragma once

#include <QtGlobal>

#include <cstddef>

namespace velmo::workbook {

// The limits of the formats.

struct Grid
{
    int rows;
    int columns;
};

inline constexpr Grid xls_grid{.rows = 65'536, .columns = 256};
inline constexpr Grid xlsx_grid{.rows = 1'048'576, .columns = 16'384};
inline constexpr int max_text_size = 32'767;
inline constexpr int max_sheet_name_size = 31;

// The reader's own, far above any goods list. They bound the time and memory that a file can claim.

inline constexpr qint64 megabyte = 1 << 20;
inline constexpr qint64 max_file_size = 256 * megabyte;
inline constexpr qint64 max_unpacked_size = 512 * megabyte; ///< of one file in an .xlsx
inline constexpr qint64 max_compression_ratio = 100;
inline constexpr int max_sheet_count = 10'000;
inline constexpr std::size_t max_cell_count = 8'000'000;
inline constexpr qint64 max_sheet_area = 100'000'000; ///< rows times columns, which callers walk

} // namespace velmo::workbook
