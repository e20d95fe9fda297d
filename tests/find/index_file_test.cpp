// The index file's bytes: everything an entry keeps comes back, copied or read in place from the file read whole.
#include "find/index_cache.h"
#include "platform/file_name_rules.h"
#include "platform/file_system.h"
#include "platform/path_separator.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace find;

TEST(IndexFile, EncodeDecodeKeepsEverything)
{
    // Paths of both parities put the names on odd and even places of the file; read back copied and mapped alike.
    std::vector<IndexedEntry> entries;
    for (const char* path : {"/lib/Sub/N\xC3\xA4me.pb", "/lib/Sub/Na.pb", "/lib/Sub/N.pb"}) {
        IndexedEntry entry = EntryOfPath("/lib/", path);
        const DeclaredName names[] = {DeclaredName::Of(0, 1), DeclaredName::Of(4, 2)};
        entry.source = RecordOf(std::string_view("x\0b\n\xC3\xBC\n", 7), names);
        entry.source.stamp = {12, 345, 678, 910};
        entries.push_back(std::move(entry));
    }
    const std::string bytes = EncodeIndex("/lib/", entries);
    QTemporaryDir dir;
    const std::string file = QDir::toNativeSeparators(dir.path()).toStdString() + platform::PathSeparator() + "x.index";
    // Written twice: the second file takes the first one's place.
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(WriteIndexFile(file, "/lib/", {entries.front()}, cancel));
    ASSERT_TRUE(WriteIndexFile(file, "/lib/", entries, cancel));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.index")})
        << "nothing left beside it";
    std::string_view read;
    const std::shared_ptr<const void> storage = ReadIndexFile(file, read);
    ASSERT_NE(storage, nullptr);
    ASSERT_EQ(read, bytes);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        std::vector<IndexedEntry> back;
        ASSERT_TRUE(inPlace ? DecodeIndex(read, storage, "/lib/", back) : DecodeIndex(bytes, "/lib/", back));
        ASSERT_EQ(back.size(), entries.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].path, entries[i].path);
            EXPECT_EQ(back[i].lowerPath, entries[i].lowerPath);
            EXPECT_EQ(back[i].source.stamp, entries[i].source.stamp);
            EXPECT_EQ(back[i].source.LowerText(), entries[i].source.LowerText());
            EXPECT_EQ(DeclaredNames(back[i]), (std::vector<std::string>{"x", "\xC3\xBC"}));
            EXPECT_EQ(back[i].source.LineOf(back[i].source.Declared()[1]), 1);
            EXPECT_EQ(back[i].example.stamp.size, -1);
            EXPECT_EQ(back[i].source.OwnedBytes() == 0, inPlace) << "names and text are read where they lie";
        }
    }
}

TEST(IndexFile, NamesPointingPastTheirTextAreRefused)
{
    // A cache whose checksum holds yet whose names point outside their text is no index of ours.
    IndexedEntry entry = EntryOfPath("/lib/", "/lib/A.pb");
    const DeclaredName names[] = {DeclaredName::Of(2, 3)};
    entry.source = RecordOf("abcd", names);
    std::vector<IndexedEntry> back;
    EXPECT_FALSE(DecodeIndex(EncodeIndex("/lib/", {entry}), "/lib/", back));
    EXPECT_TRUE(back.empty());
}

TEST(IndexFile, EntriesOfEmptyFilesWithShortNamesAreReadBack)
{
    // The smallest entries there are: the file's count of entries must not ask more of each.
    std::vector<IndexedEntry> entries;
    for (const char* path : {"/l/a.pb", "/l/b.pb", "/l/c.pb"}) {
        entries.push_back(EntryOfPath("/l/", path));
        entries.back().source.stamp = {0, 1, 2, 3};
    }
    std::vector<IndexedEntry> back;
    ASSERT_TRUE(DecodeIndex(EncodeIndex("/l/", entries), "/l/", back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].path, "/l/c.pb");
    EXPECT_EQ(back[2].source.stamp, entries[2].source.stamp);
}

TEST(IndexFile, TheFileNameStartsAfterTheLastSeparatorOfThePlatform)
{
    const std::string separator(1, platform::PathSeparator());
    const IndexedEntry entry = EntryOfPath("R" + separator, "R" + separator + "Net" + separator + "Http.pbi");
    EXPECT_EQ(entry.lowerPath.substr(entry.lowerNameStart), "http.pbi");
}

} // namespace
