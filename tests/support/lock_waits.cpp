#include "support/lock_waits.h"

#include "core/error.h"

#include <sqlite3.h>

#include <atomic>

namespace velmo {

namespace {

std::atomic<long long> slept_microseconds{0};

/// The system's file system of SQLite as it is, but for its sleep. A connection keeps the one that
/// it was opened with, so this outlives every test.
sqlite3_vfs counted;
sqlite3_vfs* system_vfs = nullptr;

int count_sleep(sqlite3_vfs* /*vfs*/, int microseconds)
{
    slept_microseconds += microseconds;
    return microseconds;
}

} // namespace

LockWaits::LockWaits()
{
    if (!system_vfs) {
        system_vfs = sqlite3_vfs_find(nullptr);
        if (!system_vfs)
            throw Error("SQLite has no file system");
        counted = *system_vfs; // its methods find what they need through its application data
        counted.zName = "velmo-counted-sleeps";
        counted.xSleep = &count_sleep;
    }
    slept_microseconds = 0;
    if (sqlite3_vfs_register(&counted, 1) != SQLITE_OK)
        throw Error("cannot count SQLite's sleeps");
}

LockWaits::~LockWaits()
{
    sqlite3_vfs_register(system_vfs, 1);
}

std::chrono::microseconds LockWaits::slept() const
{
    return std::chrono::microseconds(slept_microseconds.load());
}

} // namespace velmo
