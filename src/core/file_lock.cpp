#include "core/file_lock.h"

#ifdef Q_OS_WIN
#include "core/disk_names.h"

#include <windows.h>
#else
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace velmo {

#ifdef Q_OS_WIN

namespace {

/// Why a lock file cannot be opened, as the user can mend it.
QString open_failure(const std::wstring& path, DWORD error)
{
    if (error == ERROR_WRITE_PROTECT)
        return "该文件夹所在的磁盘只能读取";
    if (error != ERROR_ACCESS_DENIED)
        return qt_error_string(int(error));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "没有在该文件夹中新建文件的权限";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? "它是一个符号链接，请删除它"
                                                         : "它是一个文件夹，请删除它";
    return "没有写入它的权限";
}

} // namespace

FileLock::FileLock(const QString& path)
{
    // Without FILE_SHARE_DELETE, nobody removes the file while it is held. The handle is not
    // inherited by the programs that this one starts.
    const std::wstring long_form = long_path(disk_path(path));
    const HANDLE file = CreateFileW(long_form.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_failure = open_failure(long_form, GetLastError());
        return;
    }
    // A link is not followed; other reparse points, such as a file that a cloud folder keeps
    // remotely, are the file itself.
    FILE_ATTRIBUTE_TAG_INFO kind{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &kind, sizeof kind)) {
        m_failure = qt_error_string(int(GetLastError()));
        CloseHandle(file);
        return;
    }
    if ((kind.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        && (kind.ReparseTag == IO_REPARSE_TAG_SYMLINK
            || kind.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
        m_failure = "它是一个符号链接，请删除它";
        CloseHandle(file);
        return;
    }
    OVERLAPPED start{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        m_handle = reinterpret_cast<std::intptr_t>(file);
        m_state = State::Held;
        return;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION)
        m_state = State::HeldElsewhere;
    else
        m_failure = qt_error_string(int(error));
    CloseHandle(file);
}

FileLock::~FileLock()
{
    if (m_state == State::Held)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

#else

namespace {

/// Why a file cannot be made in a folder, as the user can mend it.
QString creation_failure_of(int error)
{
    switch (error) {
    case EROFS:
        return "该文件夹所在的磁盘只能读取";
    case EACCES:
    case EPERM:
        return "没有在该文件夹中新建文件的权限";
    default:
        return qt_error_string(error);
    }
}

/// Why a lock file cannot be opened, as the user can mend it.
QString open_failure(const QByteArray& name, int error)
{
    switch (error) {
    case ELOOP:
        return "它是一个符号链接，请删除它";
    case EISDIR:
        return "它是一个文件夹，请删除它";
    case EACCES:
    case EPERM: {
        struct stat status
        {
        };
        if (lstat(name.constData(), &status) != 0)
            break; // there is none, and none can be made
        if (status.st_uid != geteuid())
            return "它属于另一个用户，请以该用户启动程序，或删除它";
        return "没有写入它的权限";
    }
    default:
        break;
    }
    return creation_failure_of(error);
}

bool offers_no_locks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

QString creation_failure(const QString& folder)
{
    // What making a file there asks of the folder, with this process's effective ids; a read-only
    // disk refuses it for every folder on it.
    const QByteArray name = QFile::encodeName(folder);
    if (faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    return creation_failure_of(errno);
}

int FileLock::system_lock(int descriptor)
{
    int result = -1;
    do
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

FileLock::FileLock(const QString& path)
    : FileLock(path, Target::File, system_lock)
{
}

FileLock::FileLock(const QString& path, Target target, LockCall lock)
{
    // The descriptor is not inherited by the programs that this one starts, which would hold the
    // lock on after this process.
    const QByteArray name = QFile::encodeName(path);
    const int flags = target == Target::Folder ? O_RDONLY | O_DIRECTORY
                                               : O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY;
    int descriptor = -1;
    do
        descriptor = open(name.constData(), flags | O_CLOEXEC, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        m_failure = open_failure(name, errno);
        return;
    }
    const int error = lock(descriptor);
    if (error == 0) {
        m_handle = descriptor;
        m_state = State::Held;
        return;
    }
    close(descriptor);
    if (error == EWOULDBLOCK)
        m_state = State::HeldElsewhere;
    else if (offers_no_locks(error))
        m_state = State::NotOffered;
    else
        m_failure = qt_error_string(error);
}

FileLock::~FileLock()
{
    if (m_state == State::Held)
        close(int(m_handle));
}

#endif

} // namespace velmo
