#include "core/made_apart.h"
#include "support/testing.h"

#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmo {
namespace {

/// Each item is read as one loop over them would have met it: its result, or the failure of its
/// making, whichever part of the range it fell to.
TEST(MadeApart, GivesEachOutcomeWhereOneLoopWouldMeetIt)
{
    struct Case
    {
        std::size_t count;
        std::set<std::size_t> failing;
    };
    for (const Case& test : {Case{0, {}}, Case{1, {}}, Case{1, {0}}, Case{17, {16}}, Case{1000, {}},
                             Case{1000, {0, 999}}, Case{1000, {129, 130, 700}}}) {
        SCOPED_TRACE(testing::Message() << test.count << " items");
        std::mutex mutex;
        std::set<std::thread::id> threads;
        const MadeApart<std::string> made(test.count, [&](std::size_t index) {
            {
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            if (test.failing.contains(index))
                throw std::runtime_error("item " + std::to_string(index));
            return std::to_string(index * index);
        });
        for (std::size_t index = 0; index < test.count; ++index) {
            if (test.failing.contains(index)) {
                EXPECT_THAT([&] { made[index]; },
                            testing::ThrowsMessage<std::runtime_error>(
                                testing::StrEq("item " + std::to_string(index))));
                break; // one loop would have stopped here, and what follows is not asked for
            }
            EXPECT_EQ(made[index], std::to_string(index * index));
        }
        if (test.count == 1000 && std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(threads.size(), 1U);
        }
    }
}

} // namespace
} // namespace velmo
