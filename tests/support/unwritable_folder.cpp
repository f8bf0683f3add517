/*
 * Forks a child that runs a test's work in the current folder after making it unwritable, by a
 * read-only mount or by giving up the superuser's rights. The constructor prepares in the parent
 * all that needs a lookup, forks, and points the child's standard output at a pipe. wait() reads
 * that pipe to its end, then collects the child and turns its status into a result. The destructor
 * kills and collects a child that wait() has not collected.
 */
#include "support/unwritable_folder.h"

#include "core/error.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <string>
#include <utility>

namespace velmo {

namespace {

/// The status of a child that could not make its folder unwritable, as automake's tests skip.
constexpr int cannot_make_unwritable = 77;
constexpr auto patience = std::chrono::seconds(60);

const passwd* nobody()
{
    const passwd* user = getpwnam("nobody");
    if (!user)
        throw Error("no user nobody");
    return user;
}

bool write_all(const char* path, const std::string& text)
{
    // The kernel takes a user or group map in a single write, so a short write counts as a failure
    // and is not continued.
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool is_written =
        file >= 0 && write(file, text.data(), text.size()) == ssize_t(text.size());
    if (file >= 0)
        close(file);
    return is_written;
}

/// Covers `folder` with a read-only bind mount of itself, in a mount namespace of this process's
/// own; where it is not the superuser's, in a user namespace of its own too.
bool mount_read_only(const std::string& folder)
{
    // Read before unshare(): in a new user namespace without a map, both calls would give the
    // overflow id instead.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    // An ordinary user may write gid_map only after setgroups is denied, so the order matters. For
    // user 1000 the map is "0 1000 1": user 0 inside is user 1000 outside, for one id.
    if (user == 0 ? unshare(CLONE_NEWNS) != 0
                  : unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0
                        || !write_all("/proc/self/setgroups", "deny")
                        || !write_all("/proc/self/uid_map", "0 " + std::to_string(user) + " 1")
                        || !write_all("/proc/self/gid_map", "0 " + std::to_string(group) + " 1"))
        return false;
    // A remount in a user namespace must keep what the mount below has.
    struct statvfs disk
    {
    };
    if (statvfs(folder.c_str(), &disk) != 0)
        return false;
    constexpr std::array<std::pair<unsigned long, unsigned long>, 6> kept_flags{{
        {ST_NOSUID, MS_NOSUID},
        {ST_NODEV, MS_NODEV},
        {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME},
        {ST_NODIRATIME, MS_NODIRATIME},
        {ST_RELATIME, MS_RELATIME},
    }};
    // On a disk mounted nosuid and nodev, this ends as MS_NOSUID | MS_NODEV. Dropping a flag that
    // is locked would make the kernel refuse the remount.
    unsigned long kept = 0;
    for (const auto& [has, keeps] : kept_flags)
        kept |= (disk.f_flag & has) ? keeps : 0;
    // Private first, so that nothing spreads to other namespaces. The bind and the read-only flag
    // need two calls, since the kernel ignores MS_RDONLY in the call that makes a bind mount.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0
           && mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept,
                    nullptr)
                  == 0
           && chdir(folder.c_str()) == 0; // into the mount, which now covers the folder
}

bool become(uid_t user, gid_t group)
{
    if (geteuid() == user)
        return true;
    // The user changes last, because without the superuser's rights the groups could no longer be
    // changed.
    return setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0
           && setresuid(user, user, user) == 0;
}

} // namespace

uid_t plain_user()
{
    return geteuid() == 0 ? nobody()->pw_uid : geteuid();
}

gid_t plain_group()
{
    return geteuid() == 0 ? nobody()->pw_gid : getegid();
}

UnwritableFolderChild::UnwritableFolderChild(Unwritable how, const std::function<int()>& work)
{
    std::array<char, PATH_MAX> folder{};
    std::array<int, 2> ends{};
    if (!getcwd(folder.data(), folder.size()) || pipe2(ends.data(), O_CLOEXEC) != 0)
        throw Error("cannot prepare a child");
    const uid_t user = plain_user(); // not after the fork, where another thread may hold a lock
    const gid_t group = plain_group();
    const pid_t parent = getpid();

    m_pid = fork();
    if (m_pid == 0) {
        // The copy lacks close-on-exec, so a program that `work` executes keeps its standard
        // output but neither of the pipe's own ends.
        dup2(ends[1], STDOUT_FILENO);
        const bool is_unwritable =
            how == Unwritable::ReadOnlyDisk ? mount_read_only(folder.data()) : become(user, group);
        if (!is_unwritable)
            _exit(cannot_make_unwritable);
        // Set after the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl() took effect, and then no signal would come.
        if (getppid() != parent)
            _exit(1);
        try {
            // _exit() and the catch below keep the child from returning into its copy of the test
            // program and from running its exit handlers.
            _exit(work());
        } catch (...) {
            _exit(126);
        }
    }
    // While the parent held this end too, read() in wait() would never see the end of the output.
    close(ends[1]);
    m_output_end = ends[0];
    if (m_pid < 0)
        throw Error("cannot fork");
}

UnwritableFolderChild::~UnwritableFolderChild()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_output_end >= 0)
        close(m_output_end);
}

std::optional<int> UnwritableFolderChild::wait()
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::array<char, 4096> buffer{};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{m_output_end, POLLIN, 0};
        // Never below 0, because poll() takes a negative time as no limit.
        const int polled = poll(&ready, 1, int(std::max<qint64>(left.count(), 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            throw Error("the child did not end");
        const ssize_t size = read(m_output_end, buffer.data(), buffer.size());
        if (size < 0 && errno == EINTR)
            continue;
        // The output ends once every process that holds the writing end has closed it. It is read
        // before waitpid(), since a child that fills the pipe would block and never exit.
        if (size <= 0)
            break;
        m_output.append(buffer.data(), int(size));
    }
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw Error("the child is lost");
    }
    // Collected, so the number may pass to another process, and the destructor must not signal it.
    m_pid = -1;
    // As a shell tells it: a child killed by SIGKILL, which is 9, gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    // A 77 from `work` itself reads the same way, so `work` must not use it for anything else.
    if (WEXITSTATUS(status) == cannot_make_unwritable)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace velmo
