#pragma once

#include <algorithm>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace velmo {

/// What `make` gives for each of `count` items, made on a few threads at once and read in order.
/// Reading an item whose making failed rethrows that failure, so that a caller walking the items
/// meets every outcome where one loop would have met it. `make` must touch nothing shared that it
/// changes.
template <typename Result>
class MadeApart
{
public:
    template <typename Make>
    MadeApart(std::size_t count, const Make& make)
    {
        constexpr std::size_t fewest_in_part = 16; // fewer are made sooner than a thread is had
        constexpr std::size_t most_threads = 8;
        const std::size_t threads = std::clamp<std::size_t>(
            std::min<std::size_t>(std::thread::hardware_concurrency(), most_threads), 1,
            std::max<std::size_t>(count / fewest_in_part, 1));
        m_part_size = std::max<std::size_t>((count + threads - 1) / threads, 1);

        const auto make_part = [&make, count, size = m_part_size](std::size_t first) {
            Part part;
            try {
                for (std::size_t index = first; index < std::min(first + size, count); ++index)
                    part.results.push_back(make(index));
            } catch (...) {
                part.failure = std::current_exception();
            }
            return part;
        };
        // Where no thread can be had, a part is made on this one as it is waited for.
        std::vector<std::future<Part>> others;
        for (std::size_t first = m_part_size; first < count; first += m_part_size)
            others.push_back(
                std::async(std::launch::async | std::launch::deferred, make_part, first));
        m_parts.push_back(make_part(0));
        for (std::future<Part>& other : others)
            m_parts.push_back(other.get());
    }

    /// The result for item `index`; rethrows the failure of its making.
    const Result& operator[](std::size_t index) const
    {
        const Part& part = m_parts[index / m_part_size];
        const std::size_t offset = index % m_part_size;
        if (offset >= part.results.size())
            std::rethrow_exception(part.failure);
        return part.results[offset];
    }

private:
    struct Part
    {
        std::vector<Result> results; ///< up to the first that failed
        std::exception_ptr failure;
    };

    std::size_t m_part_size = 1;
    std::vector<Part> m_parts;
};

} // namespace velmo
