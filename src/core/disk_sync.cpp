#include "core/disk_sync.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#ifdef Q_OS_WIN
#include "core/disk_names.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#endif

namespace velmo {

namespace {

/// Names the last error of the system, which qt_error_string() reads.
[[noreturn]] void fail(const QString& path)
{
    throw Error(qt_error_string() + ": " + QDir::toNativeSeparators(path));
}

#ifndef Q_OS_WIN
/// Calls `sync` with a handle of `path`. False where the file system cannot sync such a handle.
bool sync_handle(const QString& path, int flags, int (*sync)(int))
{
    const int handle = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (handle < 0)
        fail(path);
    const bool is_synced = sync(handle) == 0;
    const int error = errno;
    ::close(handle);
    if (is_synced)
        return true;
    errno = error;
    if (error != EINVAL)
        fail(path);
    return false;
}
#endif

} // namespace

void sync_files(const QStringList& paths)
{
#if defined(Q_OS_LINUX)
    // One sync of a file system writes all its files; a sync of each would wait for the disk
    // once a file, and so would a sync of each folder, since the system syncs all it holds. A FUSE
    // daemon, such as ntfs-3g's or sshfs', hears of no such sync, only of a file's own.
    QStringList folders;
    QHash<QString, QStringList> files_in;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        QStringList& files = files_in[folder];
        if (files.isEmpty())
            folders << folder;
        files << path;
    }
    QSet<dev_t> systems;
    for (const QString& folder : std::as_const(folders)) {
        const QByteArray name = QFile::encodeName(folder);
        struct statfs system = {};
        if (::statfs(name.constData(), &system) != 0)
            fail(folder);
        if (system.f_type == FUSE_SUPER_MAGIC) {
            for (const QString& path : std::as_const(files_in[folder])) {
                if (!sync_handle(path, O_RDONLY, ::fdatasync))
                    fail(path);
            }
            continue;
        }
        struct stat status = {};
        if (::stat(name.constData(), &status) != 0)
            fail(folder);
        if (systems.contains(status.st_dev))
            continue;
        if (!sync_handle(folder, O_RDONLY | O_DIRECTORY, ::syncfs))
            fail(folder);
        systems.insert(status.st_dev);
    }
#elif defined(Q_OS_WIN)
    for (const QString& path : paths) {
        const HANDLE file = CreateFileW(long_path(disk_path(path)).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            fail(path);
        const bool is_flushed = FlushFileBuffers(file);
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (!is_flushed) {
            SetLastError(error);
            fail(path);
        }
    }
#else
    for (const QString& path : paths) {
        if (!sync_handle(path, O_RDONLY, ::fsync))
            fail(path);
    }
#endif
}

void sync_folder(const QString& path)
{
#ifdef Q_OS_WIN
    // Windows cannot flush a folder; NTFS logs the renames in its journal, in their order.
    Q_UNUSED(path);
#else
    // Some file systems, such as those of network shares, cannot sync a folder, and need not.
    sync_handle(path, O_RDONLY | O_DIRECTORY, ::fsync);
#endif
}

} // namespace velmo
