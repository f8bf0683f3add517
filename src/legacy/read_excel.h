#pragma once

#include "core/value.h"

#include <optional>
#include <vector>

namespace velmo::legacy {

using ValueRows = std::vector<std::vector<Value>>;

/// All rows of one sheet, or nothing when the file is missing. A whole number is an integer, any
/// other is rounded to 20 places, and the rest is text.
std::optional<ValueRows> read_excel(const QString& file, int sheet_index = 0);

} // namespace velmo::legacy
