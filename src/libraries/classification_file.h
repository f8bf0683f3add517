#pragma once

#include <QString>

namespace velmo {

enum class EntryOrder { AsInFile, ByCode };

/// Replaces table `spbmall` with the entries of the classification file that are no summaries.
/// Refuses a missing file by naming `path`. After any failure the table is as it was.
void load_classification(const QString& path, EntryOrder order);

} // namespace velmo
