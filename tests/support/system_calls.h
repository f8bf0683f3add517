#pragma once

// Link system_calls.

#include <QStringList>

namespace velmo {

/// The calls of this process that make files durable, rename or remove them, from the making of the
/// object to its end, in order, whatever library makes them: "syncfs F" and "sync F" (an fsync or
/// fdatasync) of a file or folder F, "rename F" to F, "unlink F". A name is relative to the current
/// folder, where it is inside it.
class SystemCalls
{
public:
    SystemCalls();
    ~SystemCalls();
    SystemCalls(const SystemCalls&) = delete;
    SystemCalls& operator=(const SystemCalls&) = delete;

    /// Makes each later sync of the file or folder fail with `error`, as a failing disk would.
    void fail_syncs_of(const QString& path, int error);

    /// Makes statfs() of the folder tell a FUSE file system, where none can be mounted.
    void pretend_fuse(const QString& folder);

    QStringList calls() const;
    /// The calls without the syncs of files, which leaves those of folders and file systems.
    QStringList without_file_syncs() const;
};

} // namespace velmo
