/*
 * Mounts a tmpfs or a bind mount over a folder, makes FIFOs, and times an action that may block on
 * one. A mount object first creates its folder, then gets a mount namespace through own_mounts()
 * and mounts there. Whatever step fails, take() keeps the reason for the test to read instead of
 * throwing. Changes to a SmallDisk and the making of a Fifo do throw.
 */
#include "support/special_files.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <stdexcept>

namespace velmo {

namespace {

std::string absolute(const QString& folder)
{
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString());
    return QFile::encodeName(QDir(folder).absolutePath()).toStdString();
}

} // namespace

bool own_mounts()
{
    // Each step may be refused, and not only for want of rights: where "/" is no mount point, as in
    // a chroot, its mounts cannot be made private.
    return unshare(CLONE_NEWNS) == 0
           && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

Mount::Mount(const QString& folder)
    : m_path(absolute(folder))
{
}

Mount::~Mount()
{
    // MNT_DETACH works even while a file or a working directory in the mount is in use, where a
    // plain unmount would fail as busy.
    if (m_is_mounted)
        umount2(m_path.c_str(), MNT_DETACH);
}

void Mount::take(bool is_mounted)
{
    m_is_mounted = is_mounted;
    // errno still belongs to the step that failed, since && stops there. No other call may come
    // between that step and this line.
    if (!is_mounted)
        m_refusal = std::strerror(errno);
}

SmallDisk::SmallDisk(const QString& folder, int pages)
    : Mount(folder)
{
    take(own_mounts() && mount_with(0, pages));
}

void SmallDisk::resize(int pages)
{
    if (!mount_with(MS_REMOUNT, pages))
        throw std::runtime_error(std::strerror(errno));
}

void SmallDisk::make_read_only()
{
    if (!mount_with(MS_REMOUNT | MS_RDONLY, 1))
        throw std::runtime_error(std::strerror(errno));
}

bool SmallDisk::mount_with(unsigned long flags, int pages)
{
    // A page counts as 4 KiB here, so 3 pages give "size=12k".
    const std::string options = "size=" + std::to_string(pages * 4) + 'k';
    return mount("velmo", m_path.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

BoundFolder::BoundFolder(const QString& source, const QString& folder)
    : Mount(folder)
{
    const std::string source_path = absolute(source);
    take(own_mounts()
         && mount(source_path.c_str(), m_path.c_str(), nullptr, MS_BIND, nullptr) == 0);
}

Fifo::Fifo(const QString& path)
    : m_path(QFile::encodeName(path).toStdString())
{
    if (mkfifo(m_path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + m_path + ": " + std::strerror(errno));
}

Fifo::~Fifo()
{
    // The name must still stand here, since a reader blocked in open() is reached through the
    // path.
    release();
    unlink(m_path.c_str());
}

void Fifo::release() const
{
    // Fails while nobody waits to read, and leaves nothing to read.
    if (const int handle = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); handle >= 0)
        close(handle);
}

bool ends_within(std::chrono::seconds time, const std::function<void()>& action,
                 const std::function<void()>& release)
{
    std::future<void> done = std::async(std::launch::async, action);
    const bool is_in_time = done.wait_for(time) == std::future_status::ready;
    // One release frees only a reader who is waiting at that moment, and the action may open the
    // FIFO again, so this repeats every 100 ms until the action ends.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        release();
    done.get();
    return is_in_time;
}

} // namespace velmo
