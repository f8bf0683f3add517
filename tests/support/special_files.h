#pragma once

// What an operator's machine may hold in the program's folders besides files and folders: the
// folder of another file system, mounted there, and a FIFO.

#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace velmo {

/// Gives this thread, and the processes that it starts, mounts of their own, so that even a crash
/// leaves no mount behind.
bool own_mounts();

/// A file system mounted over a folder, in a mount namespace of this process alone, so that even a
/// crash leaves no mount behind. The folder is created where missing.
class Mount
{
public:
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    virtual ~Mount();

    bool is_mounted() const { return m_is_mounted; }
    /// Why it is not, for a test that skips.
    const std::string& refusal() const { return m_refusal; }

protected:
    explicit Mount(const QString& folder);

    /// Takes the result of the mount call, after the namespace is made.
    void take(bool is_mounted);

    std::string m_path;

private:
    bool m_is_mounted = false;
    std::string m_refusal;
};

/// A tmpfs of a few pages.
class SmallDisk : public Mount
{
public:
    SmallDisk(const QString& folder, int pages);

    void resize(int pages);
    void make_read_only();

private:
    bool mount_with(unsigned long flags, int pages);
};

/// Another folder, seen at `folder` too: a bind mount, of the program's own folder perhaps.
class BoundFolder : public Mount
{
public:
    BoundFolder(const QString& source, const QString& folder);
};

/// A FIFO, whose opening for reading waits until a writer comes.
class Fifo
{
public:
    explicit Fifo(const QString& path);
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    ~Fifo();

    /// Comes as a writer, once, to whoever waits to read it, and goes at once.
    void release() const;

private:
    std::string m_path;
};

/// Whether `action` ended within `time`. One that did not is released, as often as it takes, and
/// waited for: a test of a job that must never wait fails rather than hangs. A failure of `action`
/// reaches the caller.
bool ends_within(std::chrono::seconds time, const std::function<void()>& action,
                 const std::function<void()>& release);

} // namespace velmo
