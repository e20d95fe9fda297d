// The index kept on disk: reused by file stamp, and never trusted when it is not whole and ours.
#include "find/find_index.h"
#include "find/index_cache.h"
#include "find/matcher.h"
#include "platform/file_system.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <functional>

namespace {

using namespace find;

// A library folder and a cache folder side by side in one temporary folder, which is deleted with
// the object. Keeping them apart means the cache is never among the library's own files.
struct Library {
    Library()
    {
        root = dir.path().toStdString() + "/lib/";
        ::mkdir(root.c_str(), 0700);
        cacheFolder = dir.path().toStdString() + "/cache/";
        ::mkdir(cacheFolder.c_str(), 0700);
        // Depends on both folders, so it comes after they are set. Tests may point it elsewhere
        // afterwards, as Load reads it afresh each time.
        cacheFile = CacheFileOf(cacheFolder, root);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root + name, std::ios::binary) << bytes;
    }
    // One start of the program: takes from cacheFile what still fits, reads the rest from the
    // files, and leaves the cache up to date for the next call. Calling it twice is how the tests
    // get entries that come from the cache.
    std::vector<IndexedEntry> Load(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(root + name);
        const std::atomic<bool> cancel{false};
        return LoadOrBuildEntries(root, paths, cacheFile, cancel);
    }
    // All names in the order of the entries, lowered, with those of an entry's example right after
    // its own: "gamma", "delta", "betatwo" for A.pb, its example and B.pb.
    static std::vector<std::string> Names(const std::vector<IndexedEntry>& entries)
    {
        std::vector<std::string> names;
        for (const IndexedEntry& e : entries) {
            const std::vector<std::string> declared = DeclaredNames(e);
            names.insert(names.end(), declared.begin(), declared.end());
        }
        return names;
    }
    std::string CacheBytes() const
    {
        std::string bytes;
        platform::ReadFileBytes(cacheFile, bytes, std::string::npos);
        return bytes;
    }

    QTemporaryDir dir;
    std::string root, cacheFolder, cacheFile;
};

TEST(IndexCache, ReusedByStampChangedFilesReadAgainRemovedDropped)
{
    Library lib;
    lib.Write("A.pb", "Procedure Alpha()\r\n");
    lib.Write("B.pb", "Procedure Beta()\r\n");
    EXPECT_EQ(Library::Names(lib.Load({"A.pb", "B.pb"})), (std::vector<std::string>{"alpha", "beta"}));
    ASSERT_FALSE(lib.CacheBytes().empty());

    // Same size, modification time and inode, yet written: the change time tells.
    struct stat before {};
    ASSERT_EQ(::stat((lib.root + "A.pb").c_str(), &before), 0);
    {
        // Opened for reading and writing, the file is neither cut nor replaced, so it keeps its
        // inode, and both texts are 19 bytes long. The block closes the stream before the times
        // are set back; a later flush would change the modification time again.
        std::fstream f(lib.root + "A.pb", std::ios::in | std::ios::out | std::ios::binary);
        f << "Procedure Gamma()\r\n";
    }
    // Access and modification time can be set by a program, the change time cannot: the system
    // moves it on with each write and with this very call.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (lib.root + "A.pb").c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat((lib.root + "A.pb").c_str(), &after), 0);
    // Makes sure that the premise holds. With another size or inode the file would be read again
    // for that reason, and the test would say nothing about the change time.
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Library::Names(lib.Load({"A.pb", "B.pb"})), (std::vector<std::string>{"gamma", "beta"}));

    // A changed file is read again, a removed one is gone, a new example is read.
    lib.Write("B.pb", "Procedure BetaTwo()\r\n");
    lib.Write("A_Example.pb", "Macro Delta\r\nEndMacro\r\n");
    EXPECT_EQ(Library::Names(lib.Load({"A.pb", "B.pb"})), (std::vector<std::string>{"gamma", "delta", "betatwo"}));
    // A.pb is still on disk and in the cache, but it is not asked for, so neither its names nor
    // those of its example may come back.
    EXPECT_EQ(Library::Names(lib.Load({"B.pb"})), (std::vector<std::string>{"betatwo"}));
}

TEST(IndexCache, BadCachesAreIgnoredAndRebuilt)
{
    struct Case {
        const char* name;
        // Gets the bytes of a whole cache and returns what is put in its place. The other library
        // is there for the case where the bytes are valid but belong to another root.
        std::function<std::string(const std::string& good, const Library& other)> spoil;
    };
    const Case cases[] = {
        {"one byte changed",
         [](const std::string& good, const Library&) {
             std::string b = good;
             // XOR with a value other than 0 always changes the byte, whatever it was, so this
             // case cannot pass by leaving the cache whole.
             b[b.size() / 2] ^= 0x20;
             return b;
         }},
        {"truncated", [](const std::string& good, const Library&) { return good.substr(0, good.size() - 9); }},
        {"empty", [](const std::string&, const Library&) { return std::string(); }},
        {"noise", [](const std::string& good, const Library&) { return std::string(good.size(), '\xFF'); }},
        {"header changed",
         [](const std::string& good, const Library&) {
             std::string b = good;
             b[8] ^= 1;
             return b;
         }},
        {"other library", [](const std::string&, const Library& other) { return other.CacheBytes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each case, so that nothing repaired in one can help the next.
        Library lib;
        Library other;
        other.Write("A.pb", "Procedure Foreign()\r\n");
        other.Load({"A.pb"});
        lib.Write("A.pb", "Procedure Alpha()\r\n");
        lib.Load({"A.pb"});
        const std::string good = lib.CacheBytes();
        ASSERT_TRUE(platform::WriteFileAtomically(lib.cacheFile, c.spoil(good, other)));
        // The names must come from the file itself. For the other library's cache, whose entry has
        // the same file name, "foreign" here would mean that its root was not compared.
        EXPECT_EQ(Library::Names(lib.Load({"A.pb"})), (std::vector<std::string>{"alpha"}));
        std::vector<IndexedEntry> decoded;
        // Must follow the Load above, which is what replaces the spoilt bytes. Decoding them
        // directly shows that the cache is whole again, which the names alone would not.
        EXPECT_TRUE(DecodeIndex(lib.CacheBytes(), lib.root, decoded)) << "written anew";
    }
}

TEST(IndexCache, AChangeFarIntoABigCacheIsSeen)
{
    // A cache of several megabytes is checked in pieces; a change in the last one must still show.
    Library lib;
    std::string big;
    // Numbered lines up to 5 MiB, so that the cache passes the 4 MiB asked for below.
    for (int i = 0; big.size() < (5u << 20); ++i)
        big += "; filler line " + std::to_string(i) + "\r\n";
    lib.Write("A.pb", big + "Procedure Alpha()\r\n");
    lib.Load({"A.pb"});
    std::string bytes = lib.CacheBytes();
    ASSERT_GT(bytes.size(), 4u << 20);
    std::vector<IndexedEntry> decoded;
    // The untouched bytes must decode first, or the refusal below could have another cause. It
    // also leaves an entry in decoded, so the last check shows that a failed decode clears what
    // was there.
    ASSERT_TRUE(DecodeIndex(bytes, lib.root, decoded));
    bytes[bytes.size() - 100] ^= 0x20;
    EXPECT_FALSE(DecodeIndex(bytes, lib.root, decoded));
    EXPECT_TRUE(decoded.empty());
}

TEST(IndexCache, TextsReadFromTheCacheOutliveItsReplacement)
{
    // Texts taken from the cache file stay readable after the file is written anew and the index rebuilt.
    Library lib;
    lib.Write("A.pb", "; the quokka sleeps\r\n");
    lib.Write("B.pb", "Procedure Beta()\r\n");
    lib.Load({"A.pb", "B.pb"});
    // Nothing has changed since the first Load, so both texts come from the cache here. In
    // rebuilt, further down, A.pb still does, while B.pb is read again.
    std::vector<IndexedEntry> fromCache = lib.Load({"A.pb", "B.pb"});
    lib.Write("B.pb", "Procedure BetaTwo()\r\n");
    std::vector<IndexedEntry> rebuilt = lib.Load({"A.pb", "B.pb"});
    // Puts noise of the same length at the cache's path. Texts that depended on the current
    // content of that path would now read as 0xFF bytes.
    ASSERT_TRUE(platform::WriteFileAtomically(lib.cacheFile, std::string(lib.CacheBytes().size(), '\xFF')));
    // Writes the cache once more, this time without A.pb, whose text the older entries still hold.
    lib.Load({"B.pb"});
    for (const std::vector<IndexedEntry>* entries : {&fromCache, &rebuilt}) {
        ASSERT_EQ(entries->size(), 2u);
        EXPECT_EQ(FindMatches(*entries, "quokka", true).size(), 1u);
        EXPECT_EQ((*entries)[0].source.LowerText(), "; the quokka sleeps\n");
    }
    EXPECT_EQ(Library::Names(rebuilt), (std::vector<std::string>{"betatwo"}));
}

TEST(IndexCache, TextsReadFromTheCacheSurviveItsTruncationByAnotherProgram)
{
    Library lib;
    std::string big = "; the quokka sleeps\r\n";
    while (big.size() < (3u << 20))
        big += "; filler to span many pages of the cache file\r\n";
    lib.Write("A.pb", big);
    lib.Load({"A.pb"});
    const std::vector<IndexedEntry> fromCache = lib.Load({"A.pb"});
    // Unlike a replacement, this cuts the very file that was read. Touching a mapped page beyond
    // the new end of a file raises SIGBUS, so a text left in such a mapping would end the whole
    // test program.
    ASSERT_EQ(::truncate(lib.cacheFile.c_str(), 0), 0);
    // "quokka" stands only in the first line and "filler" in all the others, so the two searches
    // cover the start of the text and what follows it.
    EXPECT_EQ(FindMatches(fromCache, "quokka", true).size(), 1u);
    EXPECT_EQ(FindMatches(fromCache, "filler", true).size(), 1u);
}

TEST(IndexCache, NeverWrittenOrReadThroughALink)
{
    struct Case {
        const char* name;
        bool validCache; // the link leads to this library's own cache, moved away
    };
    for (const Case& c :
         {Case{"a link to a stand-in for a system file", false}, Case{"a link to a valid cache elsewhere", true}}) {
        SCOPED_TRACE(c.name);
        Library lib;
        lib.Write("A.pb", "Procedure Alpha()\r\n");
        const std::string outside = lib.dir.path().toStdString() + "/passwd";
        if (c.validCache) {
            lib.Load({"A.pb"});
            // The cache keeps its valid bytes under the new name, and its old place is free for
            // the link made below.
            ASSERT_EQ(::rename(lib.cacheFile.c_str(), outside.c_str()), 0);
        } else {
            std::ofstream(outside) << "root:x:0:0:root:/root:/bin/bash\n";
        }
        std::string before;
        ASSERT_TRUE(platform::ReadFileBytes(outside, before, std::string::npos));
        ASSERT_EQ(::symlink(outside.c_str(), lib.cacheFile.c_str()), 0);
        EXPECT_EQ(Library::Names(lib.Load({"A.pb"})), (std::vector<std::string>{"alpha"}));
        std::string after;
        ASSERT_TRUE(platform::ReadFileBytes(outside, after, std::string::npos));
        EXPECT_EQ(after, before) << "the link's target is left as it was";
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it and report a regular file in
        // either case.
        ASSERT_EQ(::lstat(lib.cacheFile.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself is replaced by the cache";
        // Readable and writable for the owner alone, as the cache holds the text of the user's
        // files.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(IndexCache, AnUnwritableFolderMeansNoCache)
{
    Library lib;
    lib.Write("A.pb", "Procedure Alpha()\r\n");
    // The folder does not exist, so the cache can be neither read nor written. The entries must
    // still come from the files, just as with the empty path below.
    lib.cacheFile = lib.root + "no such folder/x.index";
    EXPECT_EQ(Library::Names(lib.Load({"A.pb"})), (std::vector<std::string>{"alpha"}));
    lib.cacheFile.clear();
    EXPECT_EQ(Library::Names(lib.Load({"A.pb"})), (std::vector<std::string>{"alpha"}));
}

} // namespace
