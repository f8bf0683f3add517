#pragma once

#include "core/settings.h"
#include "templates/mapping.h"

#include <QStringList>

// What can be said about a mapping before any workbook is opened.

namespace velmo {

/// Refuses a mapping from which no line could be calculated.
void check_mapping(const Mapping& mapping, PriceType djlx);

/// Where the mapping and the settings disagree. None of these stops an import.
QStringList mapping_warnings(const Mapping& mapping, const Settings& settings);

} // namespace velmo
