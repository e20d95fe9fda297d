// The text budget: the index keeps at most its budget of text, reads the rest in part and says which it cut.
#include "find/find_index.h"
#include "find/index_cache.h"
#include "platform/path_separator.h"

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace find;

// Forty files are indexed under a small and a large budget, and the bytes their records own are
// summed to show that the limit holds and is also put to use. A record marked as partial is then
// sent through the cache's encoder and decoder. Both tests turn on the partial flag, set by the
// index build in the first and by hand in the second.
TEST(TextBudget, TheIndexKeepsAtMostItsBudgetAndMarksWhatItCut)
{
    QTemporaryDir dir;
    const std::string root = QDir::toNativeSeparators(dir.path()).toStdString() + platform::PathSeparator();
    std::string text;
    for (int line = 0; text.size() < 50000; ++line)
        text += "; line " + std::to_string(line) + " of some filler text\r\n";
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(root + "E" + std::to_string(i) + ".pb");
        std::ofstream(paths.back(), std::ios::binary) << text;
    }
    const std::atomic<bool> cancel{false};
    struct Case {
        std::uint64_t budget;
        bool allWhole;
    };
    // Forty files of just over 50000 bytes make a little over 2000000: the first budget holds
    // about half of that, so some files must be cut, and the second holds them all.
    for (const Case& c : {Case{1000000, false}, Case{100000000, true}}) {
        SCOPED_TRACE(c.budget);
        const std::vector<IndexedEntry> entries = BuildEntries(root, paths, cancel, nullptr, c.budget);
        std::uint64_t kept = 0;
        int partial = 0;
        for (const IndexedEntry& e : entries) {
            kept += e.source.OwnedBytes();
            // The 45000 mark lies below the size of every file written, so the flag and the amount
            // of text must agree.
            if (e.source.partial) {
                ++partial;
                EXPECT_LT(e.source.textBytes, 45000u) << "read in part";
            } else {
                EXPECT_GT(e.source.textBytes, 45000u) << "read whole";
            }
        }
        EXPECT_LE(kept, c.budget);
        if (c.allWhole) {
            EXPECT_EQ(partial, 0);
        } else {
            EXPECT_GT(partial, 0);
            EXPECT_LT(partial, 40) << "what fits is read whole";
            EXPECT_GT(kept, c.budget / 2) << "the budget is used, not only the reads' share of it";
        }
    }
}

TEST(TextBudget, AnEntryReadInPartStaysMarkedInTheCache)
{
    IndexedEntry entry = EntryOfPath("/lib/", "/lib/A.pb");
    entry.source = RecordOfText("; the start of a long file\r\n");
    entry.source.stamp = {1000, 1, 2, 3};
    entry.source.partial = true;
    std::vector<IndexedEntry> back;
    ASSERT_TRUE(DecodeIndex(EncodeIndex("/lib/", {entry}), "/lib/", back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].source.partial);
    // Each record carries its own flag: a cut source leaves the example of the same entry
    // unmarked.
    EXPECT_FALSE(back[0].example.partial);
}

} // namespace
