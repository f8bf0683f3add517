#pragma once

#include <QStringList>

// What makes written files outlast a power failure. Each function throws an Error that names the
// file or folder when it fails.

namespace velmo {

/// Makes the contents of the closed files durable, in one go for each file system where the system
/// can: on FUSE, whose daemon hears of no such sync, each file on its own.
void sync_files(const QStringList& paths);

/// Makes the folder's entries durable, such as the files renamed into it.
void sync_folder(const QString& path);

} // namespace velmo
