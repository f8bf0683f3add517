#pragma once

// Link unwritable_folder.

#include <QByteArray>

#include <sys/types.h>

#include <functional>
#include <optional>

namespace velmo {

/// How a process may find its folder unwritable.
enum class Unwritable {
    ReadOnlyDisk, ///< the folder is a read-only bind mount of itself, which the child alone sees
    PlainUser,    ///< the folder is not the user's to write; the child has no superuser's rights
};

/// The user whom a PlainUser child runs as: `nobody` where the test runs as the superuser, else
/// the test's own. What it is to own, the test gives it.
uid_t plain_user();
gid_t plain_group();

/// A child process that finds the current folder unwritable as `how` says, and runs `work` in it.
/// What the child writes to its standard output is kept; it is killed where it outlives this.
class UnwritableFolderChild
{
public:
    /// `work` gives the child's exit status, or does not return, as exec does.
    UnwritableFolderChild(Unwritable how, const std::function<int()>& work);
    ~UnwritableFolderChild();
    UnwritableFolderChild(const UnwritableFolderChild&) = delete;
    UnwritableFolderChild& operator=(const UnwritableFolderChild&) = delete;

    pid_t pid() const { return m_pid; }

    /// Waits for the child's end and gives its exit status; none where this system cannot make the
    /// folder unwritable so, as a kernel without namespaces for a user who is not the superuser.
    std::optional<int> wait();
    /// What the child wrote, once it has ended.
    const QByteArray& output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_output_end = -1;
    QByteArray m_output;
};

} // namespace velmo
