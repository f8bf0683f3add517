#pragma once

#include "core/settings.h"
#include "templates/mapping.h"

#include <QStringList>

namespace velmo {

/// Guesses which of a sheet's column titles feeds which field: first the titles that equal a
/// keyword, then those that contain one. Fields without a match are left out, and so are the price
/// and the amount of the other price type.
FieldTitles match_titles(const QStringList& titles, PriceType djlx);

} // namespace velmo
