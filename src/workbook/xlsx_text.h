#pragma once

#include <QString>

// In an .xlsx file "_x000D_" stands for the UTF-16 unit 000D, so that a text can hold what XML
// cannot.

namespace velmo::workbook {

QString escape_xlsx_text(const QString& text);
QString unescape_xlsx_text(const QString& text);

} // namespace velmo::workbook
