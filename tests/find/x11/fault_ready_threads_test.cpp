// The threads find runs its work on can report a fault, a stack overflow too:
// the handler runs on a signal stack, and each such thread needs one of its own.
#include "find/parallel_for.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

TEST(FaultReadyThreads, EveryPoolThreadOfTheLoopHasASignalStack)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> helpers;
    std::set<std::thread::id> without;
    find::ParallelFor(64, 1, [&](std::size_t, std::size_t) {
        stack_t current{};
        const bool has = ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
        const std::thread::id self = std::this_thread::get_id();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (self != caller) {
                helpers.insert(self);
                if (!has)
                    without.insert(self);
            }
        }
        // The first chunks wait for a helper to come, so that one takes part.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!helpers.empty())
                    break;
            }
            std::this_thread::yield();
        }
    });
    ASSERT_FALSE(helpers.empty());
    EXPECT_TRUE(without.empty()) << without.size() << " of " << helpers.size() << " threads";
}

} // namespace
