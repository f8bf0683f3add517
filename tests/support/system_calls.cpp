/*
 * Stands in front of the C library's sync, statfs, rename and unlink functions, notes what they
 * are called with, and can fake a failed sync or a FUSE file system. Each hook finds the real
 * function through next() and passes the call on, unless a sync is to fail. The hooks and
 * SystemCalls share the records and the two chosen paths, which a mutex guards, and a flag that
 * turns recording and faking on. That state belongs to the process, so one SystemCalls object
 * should live at a time: the first to end stops the recording for all.
 */
#include "support/system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Raw records: the hooks run inside other libraries' calls, and build no texts.
std::atomic<bool> is_recording = false;
// Not recursive: code that holds it must not reach a hook that locks it again.
std::mutex records_mutex;
std::vector<std::pair<std::string, std::string>> records;
std::string failing_path; // guarded by records_mutex
int failing_error = 0;
std::string fuse_path; // guarded by records_mutex

void record(const char* call, std::string path)
{
    // Without a SystemCalls object the hooks do no more than pass calls on.
    if (!is_recording)
        return;
    const std::lock_guard lock(records_mutex);
    records.emplace_back(call, std::move(path));
}

/// Whether the sync of `path` is to fail; errno then says why.
bool fails(const std::string& path)
{
    if (!is_recording)
        return false;
    const std::lock_guard lock(records_mutex);
    if (path != failing_path)
        return false;
    errno = failing_error;
    return true;
}

/// Whether statfs() of `path` is to tell a FUSE file system.
bool is_fuse(const char* path)
{
    if (!is_recording)
        return false;
    // The caller may name the folder through a relative path or a link, so the resolved path is
    // compared. Only the folder itself matches, not what lies inside it.
    char real[PATH_MAX];
    if (::realpath(path, real) == nullptr)
        return false;
    const std::lock_guard lock(records_mutex);
    return !fuse_path.empty() && fuse_path == real;
}

// The kernel's link tells the path that the descriptor has now, so a file renamed since it was
// opened goes by its new name. An empty text means that the link could not be read.
std::string path_of(int descriptor)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
    return size < 0 ? std::string() : std::string(target, std::size_t(size));
}

template <typename Function>
Function* next(const char* name)
{
    // RTLD_NEXT searches the libraries after this program. Calling the function by its plain name
    // would come back to the hook and never end.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

/// Calls the C library's function of that name, and tells a FUSE file system where
/// pretend_fuse() asked for one.
template <typename Status>
int statfs_through(const char* name, const char* path, Status* status)
{
    // Looked up once, at the first call, for each type of status.
    static auto* const real = next<int(const char*, Status*)>(name);
    const int result = real(path, status);
    if (result == 0 && is_fuse(path))
        status->f_type = FUSE_SUPER_MAGIC;
    return result;
}

} // namespace

// Defined in the test program, these stand before the C library's for every caller.
extern "C" {

int syncfs(int descriptor)
{
    static auto* const real = next<int(int)>("syncfs");
    record("syncfs", path_of(descriptor));
    return real(descriptor);
}

int fsync(int descriptor)
{
    static auto* const real = next<int(int)>("fsync");
    const std::string path = path_of(descriptor);
    // Recorded before the outcome is known, so a sync that fails is listed too. fsync and
    // fdatasync share the name "sync".
    record("sync", path);
    return fails(path) ? -1 : real(descriptor);
}

int fdatasync(int descriptor)
{
    static auto* const real = next<int(int)>("fdatasync");
    const std::string path = path_of(descriptor);
    record("sync", path);
    return fails(path) ? -1 : real(descriptor);
}

int statfs(const char* path, struct statfs* status) noexcept
{
    return statfs_through("statfs", path, status);
}

int statfs64(const char* path, struct statfs64* status) noexcept
{
    return statfs_through("statfs64", path, status);
}

int rename(const char* from, const char* to) noexcept
{
    static auto* const real = next<int(const char*, const char*)>("rename");
    const int result = real(from, to);
    // Only a rename that succeeded is recorded, under its new name and as the caller wrote it.
    // After a failure nothing runs that could change errno.
    if (result == 0)
        record("rename", to);
    return result;
}

int unlink(const char* path) noexcept
{
    static auto* const real = next<int(const char*)>("unlink");
    const int result = real(path);
    if (result == 0)
        record("unlink", path);
    return result;
}
}

namespace velmo {

SystemCalls::SystemCalls()
{
    const std::lock_guard lock(records_mutex);
    records.clear();
    is_recording = true;
}

SystemCalls::~SystemCalls()
{
    // Recording stops first, so that later calls pass through while the chosen paths are cleared.
    is_recording = false;
    const std::lock_guard lock(records_mutex);
    failing_path.clear();
    fuse_path.clear();
}

void SystemCalls::fail_syncs_of(const QString& path, int error)
{
    const std::lock_guard lock(records_mutex);
    // path_of() gives absolute paths without links, so this one must have the same form. The file
    // has to exist by now, since canonicalFilePath() gives an empty text for a missing one.
    failing_path = QFile::encodeName(QFileInfo(path).canonicalFilePath()).toStdString();
    failing_error = error;
}

void SystemCalls::pretend_fuse(const QString& folder)
{
    const std::lock_guard lock(records_mutex);
    fuse_path = QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString();
}

QStringList SystemCalls::calls() const
{
    std::vector<std::pair<std::string, std::string>> taken;
    {
        const std::lock_guard lock(records_mutex);
        // Copied under the lock and worked on after it, so that the file system calls below run
        // without the mutex.
        taken = records;
    }
    // Relative names are resolved against the folder that is current now, not at the time of the
    // call, so a test that changes folder in between gets other names.
    const QDir current(QDir::current().canonicalPath());
    QStringList calls;
    for (const auto& [call, path] : taken) {
        const QString absolute =
            QDir::cleanPath(current.absoluteFilePath(QFile::decodeName(path.c_str())));
        QString name = current.relativeFilePath(absolute);
        // In /tmp/t, "/tmp/t/a/b" becomes "a/b", while "/tmp/u" would be "../u" and so stays
        // absolute.
        if (name.startsWith("../") || name == "..")
            name = absolute;
        calls << QString::fromLatin1(call.c_str()) + ' ' + (name.isEmpty() ? "." : name);
    }
    return calls;
}

QStringList SystemCalls::without_file_syncs() const
{
    QStringList calls;
    for (const QString& call : this->calls()) {
        // "syncfs F" does not match, as the space is part of the prefix, whose 5 characters mid()
        // skips. A folder that is gone by now counts as a file, and its sync is left out.
        if (!call.startsWith("sync ") || QFileInfo(call.mid(5)).isDir())
            calls << call;
    }
    return calls;
}

} // namespace velmo
