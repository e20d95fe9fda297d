// The index read from files: decoding as the preview, what is not read, and the worker's hand-over.
#include "find/find_index.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace find;

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller goes on. An existing file is replaced, and binary mode keeps the line ends as
// given.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FindIndex, ReadsEntriesAndExamplesAsThePreviewDecodes)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    // "Procedure Überlauf()" in UTF-16LE with its mark, Windows-1252 in the example.
    const std::u16string wide = u"Procedure \u00DCberlauf()\r\n";
    std::string utf16 = "\xFF\xFE";
    // UTF-16LE puts the low byte first: U+00DC becomes DC 00.
    for (char16_t c : wide) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    Write(root + "Wide.pbi", utf16);
    Write(root + "Wide_Example.pbi",
          "; Gr\xF6\xDF"
          "e\r\n");
    Write(root + "Plain.pb", "Procedure Other()\r\n");
    // Opening a pipe for reading normally blocks until somebody writes to it, so a reader that did
    // not look at the file type first would hang here.
    ASSERT_EQ(::mkfifo((root + "Pipe.pb").c_str(), 0600), 0);

    std::atomic<bool> cancel{false};
    const std::vector<IndexedEntry> entries =
        BuildEntries(root, {root + "Wide.pbi", root + "Plain.pb", root + "Pipe.pb", root + "Gone.pb"}, cancel);
    // Paths that cannot be read keep their entries, in the order given, so the positions used
    // below match the list of paths. A stamp size of -1 marks them as not read, which an empty
    // file, with size 0, is not.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].lowerPath, "wide.pbi");
    EXPECT_EQ(DeclaredNames(entries[0]),
              (std::vector<std::string>{"\xC3\xBC"
                                        "berlauf"}));
    EXPECT_EQ(entries[0].source.LineOf(entries[0].source.Declared()[0]), 0);
    // The query has a capital U umlaut while the stored name is lowered, so this also shows that
    // the query is folded beyond ASCII.
    EXPECT_EQ(FindMatches(entries,
                          "\xC3\x9C"
                          "berlauf",
                          true)
                  .at(0)
                  .first,
              MatchKind::DeclaredName);
    EXPECT_EQ(FindMatches(entries,
                          "gr\xC3\xB6\xC3\x9F"
                          "e",
                          true)
                  .size(),
              1u)
        << "the example's text counts";
    EXPECT_EQ(entries[2].source.stamp.size, -1) << "a pipe is not read, and not waited on";
    EXPECT_EQ(entries[3].source.stamp.size, -1);
}

TEST(FindIndex, NamesMatchAtOnceTextOnceReady)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    Write(root + "Net.pbi", "Procedure HttpGet()\r\n");
    FindIndex index;
    QSignalSpy ready(&index, &FindIndex::Ready);
    index.Rebuild(root, {root + "Net.pbi"});
    // Asked straight after Rebuild, without waiting for the worker: "net" is in the file's name,
    // which needs no reading.
    EXPECT_EQ(index.Find("net").size(), 1u);
    // wait() only counts signals that arrive after it is called, so one that has already come must
    // be looked for first.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(10000));
    EXPECT_TRUE(index.TextReady());
    // "httpget" stands only in the text of Net.pbi, so it can be found only once that has been
    // read.
    ASSERT_EQ(index.Find("httpget").size(), 1u);
    EXPECT_EQ(index.Find("httpget")[0].first, MatchKind::DeclaredName);
}

TEST(FindIndex, NoLibraryKeepsNoCache)
{
    QTemporaryDir dir;
    const std::string cacheFolder = dir.path().toStdString() + "/cache/";
    ::mkdir(cacheFolder.c_str(), 0700);
    FindIndex index;
    QSignalSpy ready(&index, &FindIndex::Ready);
    // Ready must come even with nothing to read, or a caller waiting for it would wait forever.
    index.Rebuild("", {}, cacheFolder);
    ASSERT_TRUE(ready.count() > 0 || ready.wait(10000));
    EXPECT_TRUE(index.Find("x").empty());
    EXPECT_TRUE(QDir(QString::fromStdString(cacheFolder)).isEmpty()) << "a cache for no folder";
}

TEST(FindIndex, ReadyComesBeforeTheCacheIsWritten)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/lib/";
    const std::string cacheFolder = dir.path().toStdString() + "/cache/";
    ::mkdir(root.c_str(), 0700);
    ::mkdir(cacheFolder.c_str(), 0700);
    Write(root + "Net.pbi", "Procedure HttpGet()\r\n");
    // The second round is a new index that meets the cache of the first, with the file changed in
    // between. Both must report in the same order.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "after a change");
        FindIndex index;
        std::vector<std::string> order;
        // Searches from inside the handler: the entries must be in place by the time Ready is
        // sent, not just soon after.
        QObject::connect(&index, &FindIndex::Ready, [&] {
            order.push_back("ready");
            EXPECT_EQ(index.Find("httpget").size(), 1u);
        });
        QObject::connect(&index, &FindIndex::CacheWritten, [&] { order.push_back("written"); });
        // Connected after the recording handler, so "written" is already in order when the spy's
        // wait returns.
        QSignalSpy written(&index, &FindIndex::CacheWritten);
        index.Rebuild(root, {root + "Net.pbi"}, cacheFolder);
        ASSERT_TRUE(written.wait(10000));
        EXPECT_EQ(order, (std::vector<std::string>{"ready", "written"}));
        EXPECT_FALSE(QDir(QString::fromStdString(cacheFolder)).isEmpty());
        Write(root + "Net.pbi", "Procedure HttpPost()\r\nProcedure HttpGet()\r\n");
    }
}

TEST(FindIndex, TypingFindsWhatAFreshSearchFinds)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    std::vector<std::string> paths;
    for (int i = 0; i < 600; ++i) { // enough for the search to be shared out
        paths.push_back(root + "E" + std::to_string(i) + ".pb");
        // Every seventh file declares a procedure, 86 of the 600, and the others hold only a
        // comment. "http1 e1" thus fits E14.pb by its text and its name together.
        Write(paths.back(),
              i % 7 == 0 ? "Procedure Http" + std::to_string(i) + "()\r\n" : "; get " + std::to_string(i) + "\r\n");
    }
    FindIndex index;
    QSignalSpy ready(&index, &FindIndex::Ready);
    index.Rebuild(root, paths);
    ASSERT_TRUE(ready.wait(10000));
    // Compares scores as well as entries, in order, so a different ranking fails just as a lost
    // match does.
    const auto entriesOf = [](const std::vector<Match>& matches) {
        std::vector<std::pair<int, int>> out;
        for (const Match& m : matches)
            out.emplace_back(m.entry, m.score);
        return out;
    };
    // The order matters, as all queries go to the same index: most extend the one before, as
    // typing does, while "get", "x" and "e5" start over and must not be answered from what the
    // last query left.
    for (const char* query : {"h", "ht", "http", "http1", "http1 ", "http1 e", "http1 e1", "get", "get 4", "x", "e5"})
        EXPECT_EQ(entriesOf(index.Find(query)), entriesOf(FindMatches(index.Entries(), query, true))) << query;
}

TEST(FindIndex, DestroyedWhileBuilding)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    std::vector<std::string> paths;
    for (int i = 0; i < 200; ++i) {
        paths.push_back(root + "E" + std::to_string(i) + ".pb");
        Write(paths.back(), std::string(20000, 'x'));
    }
    // The second Rebuild comes while the first may still be at work, and the index goes out of
    // scope without waiting for Ready, so its destructor meets a running build.
    for (int round = 0; round < 3; ++round) {
        FindIndex index;
        index.Rebuild(root, paths);
        index.Rebuild(root, paths);
    }
    // Runs the events still queued, so a late delivery would strike within this test and not in a
    // later one.
    QTest::qWait(0); // a hand-over of a gone index must not arrive
}

} // namespace
