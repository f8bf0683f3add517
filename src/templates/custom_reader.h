#pragma once

#include "core/settings.h"
#include "templates/mapping.h"
#include "workbook/sheet.h"

namespace velmo {

/// The cleaned and checked goods lines below the titles in `sheet_row`, without the rows of totals.
/// Throws a Refusal for a bad list or a mapping that does not fit it.
StoredRows read_custom_template(const Sheet& sheet, int sheet_row, Mapping mapping,
                                const Settings& settings);

} // namespace velmo
