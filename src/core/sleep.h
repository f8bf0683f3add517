#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace velmo {

/// How a job pauses. Tests pass one that takes no time.
using Sleep = std::function<void(std::chrono::milliseconds)>;

inline void sleep_thread(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

} // namespace velmo
