#pragma once

#include "core/settings.h"

#include <QDateTime>
#include <QString>

// From table `main` to files. Both functions return the closing summary, or throw a Refusal.

namespace velmo {

/// Replaces the import files by one for each document, and copies them to the history folder.
/// Each electronic request also gets its row in table `invoice`.
QString gen_fp_xml(const Settings& settings, const QString& request_salt, const QDateTime& now);

/// Replaces the goods-list workbooks of paper invoices by one for each document.
QString gen_fp_excel(const Settings& settings);

} // namespace velmo
