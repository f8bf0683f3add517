#pragma once

#include <QString>

namespace velmo {

/// Puts a shortcut to `program` into the folder `desktop`, unless one is there: a shell link on
/// Windows, a desktop entry elsewhere. Velmo runs well without it, so a failure is only logged.
void create_shortcut(const QString& desktop, const QString& program);

} // namespace velmo
