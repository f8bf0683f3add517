#pragma once

#include "core/database.h"
#include "libraries/tables.h"

// The writes that products and customers have in common. Each is all or nothing.

namespace velmo {

using RowId = qint64;

/// Stores `rows`, each with one value for each of `fields`. A row replaces the one of its name
/// whole, and gets a new id.
void replace_rows(Database& database, const Library& library, const QStringList& fields,
                  const std::vector<Values>& rows);

/// Adds a row without a name, in place of any that an earlier call left unnamed.
RowId add_unnamed_row(Database& database, const Library& library);

void delete_rows(Database& database, const Library& library, const std::vector<RowId>& ids);

/// What to tell the operator when `name`, once cleaned, is blank or belongs to another row than
/// `id`; otherwise the empty text.
QString name_complaint(Database& database, const Library& library, RowId id, const QString& name);

/// Stores a typed text and returns the name_complaint() about its row. A name that is taken gets
/// "(1)"; when that is taken too, the row keeps its name. Throws when the row is gone.
QString edit_field(Database& database, const Library& library, RowId id, const QString& field,
                   const QString& text);

} // namespace velmo
