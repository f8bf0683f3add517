#pragma once

#include "core/file_lock.h"

#include <QWidget>

#include <optional>

namespace velmo {

/// Thrown when the program must end before its window is shown. The user knows why already.
struct StartAborted
{
    int exit_status;
};

/// Holds the program folder for as long as this process lives, by the system's lock on the folder
/// itself, which no file's deletion or replacement touches, and on its lock file, which another
/// machine that shares the folder sees too: a network file system may lock a folder for this
/// machine alone. Where the folder cannot be locked, the file's lock decides; where the file system
/// has no locks, the start goes on and the run marker's question remains. Where a live copy holds
/// the folder already, says so and throws StartAborted, before anything else in the folder is
/// touched. Outside Windows, a folder in which this process cannot make a file is refused first,
/// whatever its locks would say.
class FolderLock
{
public:
    FolderLock();
#ifndef Q_OS_WIN
    /// With `lock` in place of the system's flock, to see what a start decides on its outcome.
    explicit FolderLock(FileLock::LockCall lock);
#endif
    Q_DISABLE_COPY_MOVE(FolderLock)

private:
    void decide() const;

    std::optional<FileLock> m_folder;
    std::optional<FileLock> m_file;
};

/// Opens Qt's default connection, which serves the views, creating the database at the first start.
/// It has to outlive every model.
class ViewConnection
{
public:
    ViewConnection();
    ~ViewConnection();
    Q_DISABLE_COPY_MOVE(ViewConnection)
};

/// Leaves the marker that tells a later start about this one, after asking whether to start if
/// one is there. Beside the folder's lock, a marker is one that a crash has left behind.
void claim_run_marker(QWidget* window);

/// Empties `main` and `shadow`. Without a table `main`, gives up the start and the marker.
void reset_goods_tables(QWidget* window);

} // namespace velmo
