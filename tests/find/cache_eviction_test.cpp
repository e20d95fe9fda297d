// Evicting caches: gone libraries, long unused ones, old formats and the oldest past the size limit go; the one in use
// stays.
#include "find/cache_eviction.h"
#include "find/index_cache.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace find;
using std::chrono::hours;

// Fills a temporary cache folder with files of chosen size and age, runs EvictCaches on it and
// compares the names left. The libraries are made beside the cache folder, because a cache whose
// library no longer exists has to go. Ages count back from one moment taken at construction, which
// is also handed to EvictCaches, so a slow run cannot move a file across a limit.
struct CacheFolder {
    CacheFolder()
    {
        base = dir.path().toStdString() + "/";
        folder = base + "cache/";
        ::mkdir(folder.c_str(), 0700);
    }
    // A cache of the library (made as a folder unless gone), padded to bytes, last used daysAgo before now.
    std::string Add(const std::string& name, const std::string& library, bool gone, std::size_t bytes, int daysAgo)
    {
        const std::string root = base + library + "/";
        if (!gone)
            ::mkdir(root.c_str(), 0700);
        std::string file = EncodeIndex(root, {});
        // The larger of the two sizes is used, so a request of 0 bytes keeps the encoded index
        // whole instead of cutting its header.
        file.resize(std::max(file.size(), bytes), '\0'); // only the header is read
        std::ofstream(folder + name, std::ios::binary) << file;
        // Has to follow the write, which would set the file's time to the present again.
        Age(folder + name, daysAgo);
        return folder + name;
    }
    void Age(const std::string& path, int daysAgo) const
    {
        const auto used = now - hours(24 * daysAgo);
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(used.time_since_epoch()).count();
        // Access and modification time are both set, each split into whole seconds and the rest:
        // 1500000000 ns becomes 1 s and 500000000 ns.
        const struct timespec times[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    std::set<std::string> Left() const
    {
        std::set<std::string> names;
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
            names.insert(name.toStdString());
        return names;
    }

    QTemporaryDir dir;
    std::string base, folder;
    const std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

TEST(CacheEviction, GoneUnusedAndUnreadableCachesGo)
{
    CacheFolder caches;
    const std::string inUse = caches.Add("a.index", "InUse", false, 0, 400); // in use, however old it looks
    caches.Add("b.index", "Recent", false, 0, 1);
    caches.Add("c.index", "Gone", true, 0, 1);
    // This and the next cache lie on either side of the default age limit: 61 days unused goes, 59
    // stays.
    caches.Add("d.index", "Unused", false, 0, 61);
    caches.Add("e.index", "JustUsed", false, 0, 59);
    std::ofstream(caches.folder + "f.index") << "QBXFIND\nan older format";
    std::ofstream(caches.folder + "g.index.new123-0") << "half written";
    // Two days old, this unfinished file counts as abandoned, while the fresh one below may still
    // have a writer and stays.
    caches.Age(caches.folder + "g.index.new123-0", 2);
    std::ofstream(caches.folder + "h.index.new123-1") << "being written now";
    std::ofstream(caches.folder + "notes.txt") << "not a cache";
    EvictCaches(caches.folder, inUse, {}, caches.now);
    EXPECT_EQ(caches.Left(), (std::set<std::string>{"a.index", "b.index", "e.index", "h.index.new123-1", "notes.txt"}));
}

TEST(CacheEviction, TheLeastRecentlyUsedGoFirstPastTheLimit)
{
    CacheFolder caches;
    const std::string inUse = caches.Add("now.index", "InUse", false, 400, 3);
    caches.Add("day1.index", "One", false, 300, 1);
    caches.Add("day2.index", "Two", false, 300, 2);
    caches.Add("day4.index", "Four", false, 300, 4);
    caches.Add("day5.index", "Five", false, 300, 5);
    EvictionRules rules;
    // The five caches hold 400 + 4 * 300 = 1600 bytes. Dropping day5 leaves 1300, still too much;
    // dropping day4 leaves 1000, which fits. The cache in use counts towards the sum but is passed
    // over, though it is older than day1 and day2.
    rules.mostBytes = 1200;
    EvictCaches(caches.folder, inUse, rules, caches.now);
    EXPECT_EQ(caches.Left(), (std::set<std::string>{"now.index", "day1.index", "day2.index"}));
    rules.mostBytes = 100;
    EvictCaches(caches.folder, inUse, rules, caches.now);
    EXPECT_EQ(caches.Left(), (std::set<std::string>{"now.index"})) << "the cache in use stays, whatever its size";
}

} // namespace
