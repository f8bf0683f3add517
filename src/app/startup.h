#pragma once

#include "core/file_lock.h"

#include <QWidget>

namespace velmo {

/// Thrown when the program must end before its window is shown. The user knows why already.
struct StartAborted
{
    int exit_status;
};

/// Holds the program folder for as long as this process lives, by the system's lock on its lock
/// file, which is never removed. Where a live copy holds the folder already, says so and throws
/// StartAborted, before anything else in the folder is touched.
class FolderLock
{
public:
    FolderLock();
    Q_DISABLE_COPY_MOVE(FolderLock)

private:
    FileLock m_lock;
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
