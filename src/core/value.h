#pragma once

#include "core/decimal.h"

#include <QString>

#include <variant>

namespace velmo {

using Null = std::monostate;

/// A value as SQLite stores it. A numeric column can hold any of the four.
using Value = std::variant<Null, qint64, double, QString>;

inline bool is_null(const Value& value)
{
    return std::holds_alternative<Null>(value);
}

/// Whether the value is NULL or the empty text.
bool is_blank(const Value& value);

/// The value as text: a double by float_text(), NULL as the empty text.
QString to_text(const Value& value);

/// The exact number that the value's text spells; NULL and blank text are 0. Throws for other text.
Decimal text2decimal(const Value& value);

} // namespace velmo
