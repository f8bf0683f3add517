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
    enum class State { Held, HeldElsewhere, Unusable };

    /// Opens the file, creating it where missing, and takes the lock if nobody holds it; never
    /// waits. A symbolic link is not followed: it is Unusable, as a file that cannot be opened
    /// for writing is.
    explicit FileLock(const QString& path);
    ~FileLock();
    Q_DISABLE_COPY_MOVE(FileLock)

    State state() const { return m_state; }

private:
    std::intptr_t m_handle = -1; ///< a descriptor, or a HANDLE on Windows
    State m_state = State::Unusable;
};

} // namespace velmo
