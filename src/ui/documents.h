#pragma once

#include <QString>

namespace velmo {

/// The HTML of one of the built-in documents in resources/documents, such as "help.html".
QString read_document(const QString& name);

} // namespace velmo
