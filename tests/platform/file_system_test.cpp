// The file system's small questions that the other folders ask instead of the operating system.
#include "platform/file_system.h"
#include "platform/process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Both questions are put to the same paths, since the answers are independent: a folder is neither
// a file nor read-only here, and a link answers as its target does.
TEST(FileSystem, TellsFilesAndReadOnlyPaths)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    std::ofstream(root + "plain.pb") << "; a";
    std::ofstream(root + "frozen.ini") << "[x]";
    // Takes the write bit from owner, group and others alike and leaves the read bits as they
    // were.
    fs::permissions(root + "frozen.ini", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(root + "folder");
    fs::create_symlink(root + "plain.pb", root + "link.pb");
    struct Case {
        const char* name;
        std::string path;
        bool file;
        bool readOnly;
    };
    // Missing and empty paths give false twice, so a false from IsReadOnlyPath does not mean that
    // the path exists.
    const Case cases[] = {
        {"file", root + "plain.pb", true, false},
        {"file without write permission", root + "frozen.ini", true, true},
        {"folder", root + "folder", false, false},
        {"link to a file", root + "link.pb", true, false},
        {"missing", root + "nothing.pb", false, false},
        {"empty path", "", false, false},
        // Not a regular file, yet not a folder: readers bound what they take.
        {"device", "/dev/null", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsFile(c.path), c.file) << c.name;
        EXPECT_EQ(platform::IsReadOnlyPath(c.path), c.readOnly) << c.name;
    }
}

TEST(FileSystem, WorkingFolderIsTheProcesssOwn)
{
    EXPECT_EQ(platform::WorkingFolder(), fs::current_path().string());
}

TEST(Process, EnvironmentVariableGivesTheBytesOrNothing)
{
    // Five bytes, with the two of the accented letter and the space passed through unchanged.
    qputenv("QUILLBOX_TEST_VARIABLE", QByteArray("a\xC3\xA9 b"));
    EXPECT_EQ(platform::EnvironmentVariable("QUILLBOX_TEST_VARIABLE"), "a\xC3\xA9 b");
    // An unset variable reads as an empty string, not as an error.
    qunsetenv("QUILLBOX_TEST_VARIABLE");
    EXPECT_EQ(platform::EnvironmentVariable("QUILLBOX_TEST_VARIABLE"), "");
}

} // namespace
