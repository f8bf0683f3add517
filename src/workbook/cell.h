#pragma once

#include "core/value.h"

#include <QString>

#include <concepts>
#include <variant>
#include <vector>

namespace velmo {

/// The value of one workbook cell. A date is its day number, a boolean 1 or 0, and a formula the
/// result that was saved with it.
class Cell
{
public:
    enum class Kind { Empty, Text, Number, Error };

    Cell() = default;
    Cell(QString text)
        : m_value(std::move(text))
    {
    }
    Cell(const char* text)
        : m_value(QString(text))
    {
    }
    Cell(double number)
        : m_value(number)
    {
    }
    Cell(std::integral auto number)
        : m_value(double(number))
    {
    }

    /// A failed formula, such as "#N/A".
    static Cell error(QString text);

    /// A database value: NULL is the empty cell, and an integer a number.
    static Cell from_value(const Value& value);

    Kind kind() const { return Kind(m_value.index()); }
    bool is_empty() const { return kind() == Kind::Empty; }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_number() const { return kind() == Kind::Number; }
    bool is_error() const { return kind() == Kind::Error; }

    /// The content as it stands, uncleaned: a text, an error's text, a number by float_text().
    QString text() const;

    /// For number cells only.
    double number() const { return std::get<double>(m_value); }

    bool operator==(const Cell&) const = default;

private:
    struct ErrorText
    {
        QString text;
        bool operator==(const ErrorText&) const = default;
    };

    /// In the order of Kind. The attribute lets a Sheet keep the cell's place in the padding.
    [[no_unique_address]] std::variant<std::monostate, QString, double, ErrorText> m_value;
};

using CellRow = std::vector<Cell>;
using CellRows = std::vector<CellRow>;

enum class Conversion { Blank, Unconvertible, Converted };

/// What cell2type() makes of a cell.
template <typename Type>
struct Converted
{
    Conversion outcome = Conversion::Blank;
    Type value{}; ///< the empty text or 0 unless converted

    bool is_blank() const { return outcome == Conversion::Blank; }
    bool is_unconvertible() const { return outcome == Conversion::Unconvertible; }
    bool is_converted() const { return outcome == Conversion::Converted; }
    bool operator==(const Converted&) const = default;
};

/// A cell as the type that its column needs: QString, double or qint64. Byte-order marks and outer
/// white space never count. An empty cell is blank, and an error cell unconvertible, for all three.
template <typename Type>
Converted<Type> cell2type(const Cell& cell) = delete;

/// A whole number has no decimals. Infinity and not-a-number are unconvertible.
template <>
Converted<QString> cell2type(const Cell& cell);

/// Rounded to 12 places. A text may have thousands commas, and a trailing "%" divides it by 100.
/// The texts "inf" and "nan" convert, so the value need not be finite.
template <>
Converted<double> cell2type(const Cell& cell);

/// A number is cut toward zero. A text must be a sign and digits; a blank one is unconvertible.
template <>
Converted<qint64> cell2type(const Cell& cell);

} // namespace velmo
