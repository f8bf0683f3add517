#pragma once

#include <QStringList>

namespace velmo {

/// Table `custom_excel` previews this many columns of a sheet.
inline constexpr int preview_column_count = 78;

/// The name of a column of `custom_excel`, counted from 0: "A" to "Z", "A_A" to "B_Z".
QString preview_column_name(int column);

/// The names of the rows 1 to 3 of table `custom_model`.
QStringList rule_labels();

/// Creates the working database with all its tables, replacing any that is there. The file appears
/// whole or not at all: nothing completes or upgrades an existing one, but for its indexes.
void database_init();

/// Whether the working database holds a password that the cipher key of velmo.ini sealed. False
/// where there is no database; throws where it cannot be read.
bool holds_saved_password();

/// Gives an existing working database the indexes that a new one has, where it has their tables.
/// Where another connection holds a lock, it adds nothing and does not wait: a later start does.
void add_missing_indexes();

} // namespace velmo
