#pragma once

#include <QString>

#include <cstdint>

namespace velmo {

/// The operating system's exclusive lock on a file, held for as long as this object lives. The
/// system lets go of it when the process ends, however it ends, so what the file holds counts for
/// nothing: the file is neither read, written, truncated nor removed.
class FileLock
{
public:
    enum class State {
        Held,
        HeldElsewhere,
        NotOffered, ///< the file system has no locks, as a share without a lock service
        Unusable,
    };

    /// Opens the file, creating it where missing, and takes the lock if nobody holds it; never
    /// waits. A symbolic link is not followed: it is Unusable, as a file that cannot be opened
    /// for writing is.
    explicit FileLock(const QString& path);
#ifndef Q_OS_WIN
    /// What flock(2) with LOCK_EX | LOCK_NB gives on a descriptor: 0, or the error number. The
    /// program passes the system's; a test may pass an outcome that its file systems cannot give.
    using LockCall = int (*)(int descriptor);
    static int system_lock(int descriptor);

    enum class Target { File, Folder };
    /// A folder is opened for reading only. Its lock belongs to the folder, which no deletion or
    /// replacement of a file in it touches.
    FileLock(const QString& path, Target target, LockCall lock);
#endif
    ~FileLock();
    Q_DISABLE_COPY_MOVE(FileLock)

    State state() const
    {
        return m_state;
    }
    /// Why the lock is Unusable, for the user; empty where the system told no more.
    const QString& failure() const
    {
        return m_failure;
    }

private:
    std::intptr_t m_handle = -1; ///< a descriptor, or a HANDLE on Windows
    State m_state = State::Unusable;
    QString m_failure;
};

#ifndef Q_OS_WIN
/// Why this process cannot make a file in `folder`, as the user can mend it; empty where it can.
/// Asks the system, and writes nothing.
QString creation_failure(const QString& folder);
#endif

} // namespace velmo
