// The parallel for-loop: every item once, whatever the chunks, from callers on several threads and inside itself.
#include "find/matcher.h"
#include "find/parallel_for.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace find;

TEST(ParallelFor, EveryItemOnceWhateverTheChunks)
{
    for (const std::size_t count : {0u, 1u, 7u, 1000u, 100003u}) {
        for (const std::size_t chunk : {1u, 3u, 128u, 200000u}) {
            SCOPED_TRACE(std::to_string(count) + " items in chunks of " + std::to_string(chunk));
            std::vector<std::atomic<int>> seen(count);
            ParallelFor(count, chunk, [&](std::size_t from, std::size_t to) {
                ASSERT_LE(from, to);
                ASSERT_LE(to, count);
                ASSERT_LE(to - from, chunk);
                for (std::size_t i = from; i < to; ++i)
                    seen[i].fetch_add(1);
            });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i].load(), 1) << i;
        }
    }
}

TEST(ParallelFor, CallersOnSeveralThreadsAtOnce)
{
    // Each caller gets its own items back whole, while the others share the same pool.
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 4; ++c) {
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                std::atomic<std::size_t> sum{0};
                ParallelFor(1000, 16, [&](std::size_t from, std::size_t to) {
                    for (std::size_t i = from; i < to; ++i)
                        sum += i;
                });
                if (sum.load() != 999u * 1000u / 2)
                    ++wrong;
            }
        });
    }
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ParallelFor, LoopsInsideLoopsFinishWhenEveryThreadIsTaken)
{
    // Each outer chunk holds a thread of the pool while its own loop runs:
    // that loop must not wait for a thread to come free.
    std::vector<std::atomic<int>> seen(64 * 100);
    ParallelFor(64, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t outer = from; outer < to; ++outer) {
            ParallelFor(100, 1, [&](std::size_t f, std::size_t t) {
                for (std::size_t i = f; i < t; ++i)
                    seen[outer * 100 + i].fetch_add(1);
            });
        }
    });
    for (std::size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].load(), 1) << i;
}

TEST(ParallelFor, ABigIndexIsSearchedInChunksAndKeepsItsOrder)
{
    // Enough entries for many chunks on every core: equal scores come back in the entries' order.
    std::vector<IndexedEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        IndexedEntry entry = EntryOfPath("/lib/", "/lib/e" + std::to_string(i) + ".pb");
        entry.source = RecordOfText(i % 7 == 3 ? "; the quokka\r\n" : "; nothing here\r\n");
        entries.push_back(std::move(entry));
    }
    const std::vector<Match> matches = FindMatches(entries, "quokka", true);
    ASSERT_EQ(matches.size(), 3000u / 7 + 1);
    for (std::size_t k = 0; k < matches.size(); ++k)
        EXPECT_EQ(matches[k].entry, static_cast<int>(7 * k + 3));
}

} // namespace
