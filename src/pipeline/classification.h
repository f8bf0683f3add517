#pragma once

#include "core/database.h"

#include <QHash>
#include <QString>

// Rules for the codes of the national tax classification, table `spbmall`.

namespace velmo {

/// `code` with exactly 19 characters: cut, or padded with zeros. An empty code stays empty.
QString full_code(const QString& code);

/// Which of several rows with one code counts.
enum class RepeatedCode { First, Last };

/// The short name of every listed code.
using ShortNames = QHash<QString, QString>;
ShortNames read_short_names(Database& database, RepeatedCode counted = RepeatedCode::First);

/// Only dealers in refined oil may use the codes of that class; others use its "other" code.
QString without_oil(const QString& code);

/// Applies without_oil() to the whole product library.
void replace_oil_codes(Database& database);

} // namespace velmo
