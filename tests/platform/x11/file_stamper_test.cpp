// Stamps taken folder by folder: the same as one path at a time, and only regular files have one.
#include "platform/file_stamper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sends many paths through one FileStamper, which holds a folder from call to call, and compares
// its stamps with those RegularFileStamp takes from each path alone. The order of the paths
// matters, since it makes the stamper change folders, come back and go on after failures. A second
// test replaces and removes a file between calls, so that a stamp remembered from earlier would be
// noticed.
class FileStamper : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    std::string Path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

    // The name may contain a folder, but ofstream makes none: sub has to exist before sub/file.pb
    // is written.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir folder_;
};

TEST_F(FileStamper, GivesTheStampOfRegularFilesAlone)
{
    const std::string file = Write("file.pb", "Procedure A()\nEndProcedure\n");
    const std::string link = Path("link.pb");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    const std::string dangling = Path("dangling.pb");
    ASSERT_EQ(::symlink(Path("gone.pb").c_str(), dangling.c_str()), 0);
    const std::string fifo = Path("pipe.pb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToFifo = Path("link to pipe.pb");
    ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    // The same name in another folder, right after: the stamper must not answer from the folder it holds.
    const std::string other = Write("sub/file.pb", "other, longer bytes\n");

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The expected stamp, built straight from stat: size, modification time, inode and change
    // time. Times are in nanoseconds, so 2 s and 5 ns become 2000000005. The seconds are widened
    // before the multiplication so that it is done in 64 bits.
    const platform::FileStamp fileStamp{static_cast<std::int64_t>(st.st_size),
                                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                        static_cast<std::uint64_t>(st.st_ino),
                                        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    const struct {
        const char* name;
        std::string path;
        bool regular;
    } cases[] = {
        {"regular file", file, true},
        {"link to a regular file", link, true},
        {"dangling link", dangling, false},
        // Nobody writes into the pipe: anything that opened it the plain way would wait for good.
        {"named pipe", fifo, false},
        {"link to a named pipe", linkToFifo, false},
        {"folder", Path("sub"), false},
        {"same name in another folder", other, true},
        {"back in the first folder", file, true},
        {"missing file", Path("missing.pb"), false},
        {"file in a missing folder", Path("nowhere/file.pb"), false},
        {"path through a file", file + "/file.pb", false},
        {"folder with a slash", Path("sub/"), false},
        {"device", "/dev/null", false},
        {"file in the root folder", "/nonexistent-quillbox-file.pb", false},
        {"empty path", "", false},
    };
    // Shared by all the cases on purpose: a new stamper for each would hold no folder, and the
    // moves between folders would test nothing.
    platform::FileStamper stamper;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileStamp byFolder;
        EXPECT_EQ(stamper.Stamp(c.path, byFolder), c.regular);
        platform::FileStamp byPath;
        // A separate way to the same answer, which must agree on refused paths too.
        EXPECT_EQ(platform::RegularFileStamp(c.path, byPath), c.regular);
        if (c.regular)
            EXPECT_EQ(byFolder, byPath);
    }
    // After all the refused paths the stamper still has to work. A link gets the stamp of the file
    // it leads to, so this equals the one built from stat.
    platform::FileStamp again;
    ASSERT_TRUE(stamper.Stamp(link, again));
    EXPECT_EQ(again, fileStamp);
}

TEST_F(FileStamper, SeesAFileChangeInTheFolderItHolds)
{
    const std::string file = Write("file.pb", "old");
    platform::FileStamper stamper;
    platform::FileStamp before;
    ASSERT_TRUE(stamper.Stamp(file, before));
    // Replaced by a new file under the same name, as an editor saves: a new inode and size.
    const std::string replacement = Write("file.pb.new", "new bytes");
    // Both files exist until the rename, so their inodes differ. The folder stays the same one,
    // and the stamper gets no sign of the change.
    ASSERT_EQ(::rename(replacement.c_str(), file.c_str()), 0);
    platform::FileStamp after;
    ASSERT_TRUE(stamper.Stamp(file, after));
    EXPECT_NE(after, before);
    // The text "new bytes" has 9 bytes, where "old" had 3.
    EXPECT_EQ(after.size, 9);
    ASSERT_EQ(::unlink(file.c_str()), 0);
    // The name is gone from a folder that still exists, so holding the folder must not keep the
    // file's stamp alive.
    EXPECT_FALSE(stamper.Stamp(file, after));
}

} // namespace
