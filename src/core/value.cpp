/*
 * Reads a stored value as text, as an exact number or as blank, by asking the variant which kind
 * it holds.
 */
#include "core/value.h"

#include "core/numbers.h"
#include "core/text.h"

namespace velmo {

bool is_blank(const Value& value)
{
    // The number 0 is not blank, nor is a text of blanks, though text2decimal() reads both as 0.
    const auto* text = std::get_if<QString>(&value);
    return text ? text->isEmpty() : is_null(value);
}

QString to_text(const Value& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* integer = std::get_if<qint64>(&value))
        return QString::number(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return float_text(*number);
    return {};
}

Decimal text2decimal(const Value& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    if (const auto* number = std::get_if<double>(&value))
        return Decimal::from_double(*number); // the digits of float_text()
    const QString text = strip(to_text(value));
    return text.isEmpty() ? Decimal() : Decimal(text);
}

} // namespace velmo
