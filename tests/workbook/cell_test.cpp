/*
 * Checks how a cell converts to text, to a double and to a 64-bit integer, and how a sheet lays
 * out rows of unequal length. The conversion tests hand expect_conversions() three groups for one
 * target type: cells with the value expected, cells that count as blank and cells that must be
 * refused. The target decides the group, so white space alone is blank for a double but
 * unconvertible for an integer.
 */
#include "workbook/cells.h"

#include <limits>

namespace velmo {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

template <typename Type>
void expect_conversions(const std::vector<std::pair<Cell, Type>>& converted, const CellRow& blank,
                        const CellRow& unconvertible)
{
    for (const auto& [cell, value] : converted) {
        EXPECT_TRUE(cell2type<Type>(cell).is_converted()) << cell.text();
        // Doubles are compared exactly here, so a rounded result has to be the very double that
        // the literal gives.
        EXPECT_EQ(cell2type<Type>(cell).value, value) << cell.text();
    }
    for (const Cell& cell : blank)
        EXPECT_TRUE(cell2type<Type>(cell).is_blank()) << cell.text();
    for (const Cell& cell : unconvertible)
        EXPECT_TRUE(cell2type<Type>(cell).is_unconvertible()) << cell.text();
}

TEST(Cell2Type, GivesCleanText)
{
    // Spaces go at the ends only, but U+FEFF goes wherever it stands. Numbers keep all their
    // digits as text, so 0.1 + 0.2 is not shortened to 0.3.
    expect_conversions<QString>({{"\u3000 螺 丝\u00A0\x1F", "螺 丝"},
                                 {" 1,234% ", "1,234%"},
                                 {"\uFEFF 0\uFEFF07", "007"},
                                 {5.0, "5"},
                                 {-3.0, "-3"},
                                 {-0.0, "0"},
                                 {1e20, "100000000000000000000"},
                                 {123456.789, "123456.789"},
                                 {0.1 + 0.2, "0.30000000000000004"},
                                 {1.5e-7, "1.5e-07"}},
                                {Cell(), "", " \uFEFF"},
                                {infinity, not_a_number, Cell::error("#N/A")});
}

TEST(Cell2Type, GivesNumbersOfTwelvePlaces)
{
    // The thirteenth place decides the rounding: 0.1234567890126 becomes 0.123456789013. Commas
    // may stand anywhere as long as a digit is left.
    expect_conversions<double>({{0.1 + 0.2, 0.3},
                                {"0.1234567890126", 0.123456789013},
                                {"\uFEFF12\uFEFF", 12},
                                {" 1,234.5 ", 1234.5},
                                {"1,2,3", 123},
                                {"１２", 12},
                                {"12%", 0.12},
                                {"5 %", 0.05},
                                {"1.1%", 0.011000000000000001}, // a percentage is not rounded
                                {"-inf", -infinity}},
                               {Cell(), "", "\u3000"},
                               {",", "%", "5%%", "5％", "12元", Cell::error("#DIV/0!")});
}

TEST(Cell2Type, GivesIntegers)
{
    // A fraction in a number is cut towards zero, but a text must be a plain integer: 42.0
    // converts and "42.0" does not. 1e19 is above the largest qint64, about 9.2e18.
    expect_conversions<qint64>({{" +42 ", 42}, {42.0, 42}, {2.9, 2}, {-2.9, -2}}, {Cell()},
                               {" ", "1,234", "42.0", 1e19, not_a_number, Cell::error("#REF!")});
}

TEST(Sheet, PadsItsRowsAndEndsAtTheLastValue)
{
    // The last value in any row is the 3 in column 2, so all rows get three columns. The first row
    // stays because values follow it; the last holds none and is dropped.
    const Sheet sheet(CellRows{{}, {Cell(), "b"}, {1, Cell(), 3, Cell()}, {Cell()}});
    EXPECT_EQ(rows_of(sheet), (CellRows{{{}, {}, {}}, {{}, "b", {}}, {1, {}, 3}}));
    // One step outside each of the four edges gives an empty cell, not an error.
    for (const auto& [row, column] : {std::pair(-1, 0), {2, -1}, {2, 3}, {3, 0}})
        EXPECT_TRUE(sheet.cell(row, column).is_empty());
}

} // namespace
} // namespace velmo
