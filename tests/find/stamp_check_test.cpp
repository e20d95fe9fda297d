// A start from the cache checks every file's stamp, folder by folder on many threads: it must give what reading every
// file gives.
#include "find/find_index.h"
#include "find/index_cache.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace find;

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything an entry holds that a reader sees, in one comparable text.
std::string Shown(const std::vector<IndexedEntry>& entries)
{
    std::string shown;
    for (const IndexedEntry& e : entries) {
        shown += e.lowerPath + "\n";
        for (const FileRecord* f : {&e.source, &e.example}) {
            shown += "  stamp " + std::to_string(f->stamp.size) + " " + std::to_string(f->stamp.modifiedNs) + " "
                + std::to_string(f->stamp.inode) + "\n";
            for (const DeclaredName& d : f->Declared())
                shown += "  " + std::string(f->NameOf(d)) + " @" + std::to_string(f->LineOf(d)) + "\n";
            shown += "  text " + std::string(f->LowerText()) + "\n";
        }
    }
    return shown;
}

// A cache written anew is another file; one that is only read keeps its inode
// (its times say when it was last used).
ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

TEST(StampCheck, AStartFromTheCacheGivesWhatReadingEveryFileGives)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/lib/";
    const std::string cacheFile = CacheFileOf(dir.path().toStdString() + "/", root);
    ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
    // Seven folders of nine entries and some loose ones: the threads' shares
    // of entries cross folders, and folders cross shares.
    std::vector<std::string> paths;
    for (int f = 0; f < 7; ++f) {
        const std::string folder = root + "Folder" + std::to_string(f) + "/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        for (int e = 0; e < 9; ++e) {
            const std::string name = "F" + std::to_string(f) + "E" + std::to_string(e);
            paths.push_back(folder + name + ".pbi");
            Write(paths.back(), "Procedure " + name + "()\r\nEndProcedure\r\n");
            if (e % 4 == 0)
                Write(folder + name + "_Example.pbi", "Macro " + name + "Example\r\nEndMacro\r\n");
        }
    }
    for (int e = 0; e < 5; ++e) {
        paths.push_back(root + "Loose" + std::to_string(e) + ".pb");
        Write(paths.back(), "#Loose" + std::to_string(e) + " = 1\r\n");
    }
    const std::atomic<bool> cancel{false};
    ASSERT_EQ(Shown(LoadOrBuildEntries(root, paths, cacheFile, cancel)), Shown(BuildEntries(root, paths, cancel)));

    // Unchanged: every file is taken from the cache, which is left as it is.
    const ino_t written = InodeOf(cacheFile);
    EXPECT_EQ(Shown(LoadOrBuildEntries(root, paths, cacheFile, cancel)), Shown(BuildEntries(root, paths, cancel)));
    EXPECT_EQ(InodeOf(cacheFile), written) << "a cache that still holds for every file is not written anew";

    // Changes scattered over folders and shares, each of a kind a stamp must tell.
    Write(root + "Folder1/F1E3.pbi", "Procedure Changed()\r\nEndProcedure\r\n");
    Write(root + "Folder2/F2E7_Example.pbi", "Macro NewExample\r\nEndMacro\r\n");
    ASSERT_EQ(::unlink((root + "Folder3/F3E4_Example.pbi").c_str()), 0);
    ASSERT_EQ(::mkfifo((root + "Folder3/F3E4_Example.pbi").c_str(), 0600), 0); // nobody writes: never opened
    ASSERT_EQ(::unlink((root + "Folder4/F4E0.pbi").c_str()), 0);
    ASSERT_EQ(::symlink((root + "Folder4/Gone.pbi").c_str(), (root + "Folder4/F4E0.pbi").c_str()), 0);
    ASSERT_EQ(::unlink((root + "Folder5/F5E8.pbi").c_str()), 0);
    ASSERT_EQ(::mkdir((root + "Folder5/F5E8.pbi").c_str(), 0700), 0);
    ASSERT_EQ(::unlink((root + "Folder6/F6E2.pbi").c_str()), 0);
    ASSERT_EQ(::symlink((root + "Loose0.pb").c_str(), (root + "Folder6/F6E2.pbi").c_str()), 0);
    ASSERT_EQ(::unlink((root + "Loose4.pb").c_str()), 0);
    const std::string fresh = Shown(BuildEntries(root, paths, cancel));
    EXPECT_EQ(Shown(LoadOrBuildEntries(root, paths, cacheFile, cancel)), fresh);
    EXPECT_EQ(Shown(LoadOrBuildEntries(root, paths, cacheFile, cancel)), fresh) << "from the cache written anew";

    // An entry added at the front moves every other out of the cache's order: each is then found by its path.
    Write(root + "Folder0/A0.pbi", "Procedure Added()\r\nEndProcedure\r\n");
    paths.insert(paths.begin(), root + "Folder0/A0.pbi");
    Write(root + "Folder6/F6E5.pbi", "Procedure AlsoChanged(x)\r\nEndProcedure\r\n");
    EXPECT_EQ(Shown(LoadOrBuildEntries(root, paths, cacheFile, cancel)), Shown(BuildEntries(root, paths, cancel)));
}

} // namespace
