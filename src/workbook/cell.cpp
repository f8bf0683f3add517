/*
 * Converts workbook cells to the text, decimal or whole number that a column needs, and builds
 * cells from errors and database values. The cell2type() specializations keep one order: an error
 * is refused first, a number is converted by value, and what remains goes through clean_text()
 * before it is parsed. The helpers return nullopt for what they cannot convert, and converted()
 * turns that into Unconvertible, so Blank arises only in cell2type() itself.
 */
#include "workbook/cell.h"

#include "core/numbers.h"
#include "core/text.h"

#include <cmath>

namespace velmo {

namespace {

constexpr int number_places = 12;

template <typename Type>
Converted<Type> converted(std::optional<Type> value)
{
    if (!value)
        return {Conversion::Unconvertible};
    return {Conversion::Converted, std::move(*value)};
}

QString clean_text(const Cell& cell)
{
    return strip(without(cell.text(), [](QChar c) { return c == QChar::ByteOrderMark; }));
}

std::optional<QString> number_as_text(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    if (number == 0) // negative zero too
        return "0";
    // 5.0 equals its truncated value and is printed with no decimals, while 2.5 goes to
    // float_text().
    return number == std::trunc(number) ? fixed_text(number, 0) : float_text(number);
}

std::optional<double> text_as_number(QString text)
{
    // Commas are dropped wherever they stand: "1,234.5" is read as 1234.5, and "1,2" as 12. The
    // percent sign is cut before parsing, so "12.5%" gives 0.125.
    text.remove(',');
    const bool is_percentage = text.endsWith('%');
    const auto number = parse_double(is_percentage ? text.chopped(1) : text);
    if (!number)
        return std::nullopt;
    return is_percentage ? *number / 100 : round_to(*number, number_places);
}

std::optional<qint64> number_as_integer(double number)
{
    // 2^63 is exact as a double but one more than the largest qint64, so the upper bound is
    // excluded. Not-a-number fails both comparisons. The cast would be undefined for whatever is
    // refused here.
    constexpr double limit = 0x1p63;
    if (number >= -limit && number < limit)
        return qint64(number);
    return std::nullopt;
}

} // namespace

Cell Cell::error(QString text)
{
    Cell cell;
    cell.m_value = ErrorText{std::move(text)};
    return cell;
}

Cell Cell::from_value(const Value& value)
{
    // The integer ends up as a double, so beyond 2^53 neighbouring values can become the same
    // number.
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    return is_null(value) ? Cell() : Cell(std::get<QString>(value));
}

QString Cell::text() const
{
    if (const auto* text = std::get_if<QString>(&m_value))
        return *text;
    if (const auto* failure = std::get_if<ErrorText>(&m_value))
        return failure->text;
    return is_number() ? float_text(number()) : QString();
}

template <>
Converted<QString> cell2type(const Cell& cell)
{
    if (cell.is_error())
        return {Conversion::Unconvertible};
    if (cell.is_number())
        return converted(number_as_text(cell.number()));
    const QString text = clean_text(cell);
    return {text.isEmpty() ? Conversion::Blank : Conversion::Converted, text};
}

template <>
Converted<double> cell2type(const Cell& cell)
{
    if (cell.is_error())
        return {Conversion::Unconvertible};
    if (cell.is_number())
        return {Conversion::Converted, round_to(cell.number(), number_places)};
    const QString text = clean_text(cell);
    return text.isEmpty() ? Converted<double>() : converted(text_as_number(text));
}

template <>
Converted<qint64> cell2type(const Cell& cell)
{
    if (cell.is_error())
        return {Conversion::Unconvertible};
    if (cell.is_number())
        return converted(number_as_integer(cell.number()));
    return cell.is_empty() ? Converted<qint64>() : converted(parse_integer(clean_text(cell)));
}

} // namespace velmo
