#pragma once

// Link lock_waits.

#include <chrono>

namespace velmo {

/// While it lives, a connection of SQLite that waits for another's lock sleeps no time, and the
/// time that it would have slept is added up: a connection that waits its whole limit of 5 s
/// adds 5 s. Only connections opened while it lives are seen.
class LockWaits
{
public:
    LockWaits();
    ~LockWaits();
    LockWaits(const LockWaits&) = delete;
    LockWaits& operator=(const LockWaits&) = delete;

    /// The time slept since the making of this object.
    std::chrono::microseconds slept() const;
};

} // namespace velmo
