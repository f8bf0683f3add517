#pragma once

#include "core/database.h"

#include <QStringList>

// The top of the chosen sheet, kept in table `custom_excel`, and the folder it was chosen from.
// The import never reads the preview; it opens the workbook again.

namespace velmo {

using Preview = std::vector<QStringList>;

/// The first 30 rows of a sheet as texts. Refuses a sheet that is missing or too wide.
Preview read_preview(const QString& path, int sheet_num);

/// Replaces the table's content in one transaction.
void store_preview(Database& database, const Preview& preview);

/// A stored row, counted from 0. Refuses when the preview does not reach that far.
QStringList preview_titles(Database& database, int row);

/// The folder of the last workbook, or the program folder when there is none any more.
QString workbook_folder(Database& database);
void store_workbook_folder(Database& database, const QString& folder);

} // namespace velmo
