#include "core/file_lock.h"

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace velmo {

#ifdef Q_OS_WIN

FileLock::FileLock(const QString& path)
{
    // Without FILE_SHARE_DELETE, nobody removes the file while it is held. The handle is not
    // inherited by the programs that this one starts.
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // A link is not followed; other reparse points, such as a file that a cloud folder keeps
    // remotely, are the file itself.
    FILE_ATTRIBUTE_TAG_INFO kind{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &kind, sizeof kind)
        || ((kind.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            && (kind.ReparseTag == IO_REPARSE_TAG_SYMLINK
                || kind.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT))) {
        CloseHandle(file);
        return;
    }
    OVERLAPPED start{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        m_handle = reinterpret_cast<std::intptr_t>(file);
        m_state = State::Held;
        return;
    }
    if (GetLastError() == ERROR_LOCK_VIOLATION)
        m_state = State::HeldElsewhere;
    CloseHandle(file);
}

FileLock::~FileLock()
{
    if (m_state == State::Held)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

#else

FileLock::FileLock(const QString& path)
{
    // The descriptor is not inherited by the programs that this one starts, which would hold the
    // lock on after this process.
    const QByteArray name = QFile::encodeName(path);
    int descriptor = -1;
    do
        descriptor =
            open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return;
    int result = -1;
    do
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_handle = descriptor;
        m_state = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK)
        m_state = State::HeldElsewhere;
    close(descriptor);
}

FileLock::~FileLock()
{
    if (m_state == State::Held)
        close(int(m_handle));
}

#endif

} // namespace velmo
