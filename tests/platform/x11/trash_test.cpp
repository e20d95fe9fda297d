// The freedesktop trash as the desktop's file managers read it back: escaped paths, whole folders, told failures.
#include "platform/trash.h"
#include "tests/glib_trash_leaks.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the trash's Path= leads, read as GLib reads it; "" when GLib refuses the file.
std::string RestorePath(const std::string& info)
{
    GKeyFile* file = g_key_file_new();
    std::string path;
    if (g_key_file_load_from_file(file, info.c_str(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* escaped = g_key_file_get_string(file, "Trash Info", "Path", nullptr)) {
            if (gchar* plain = g_uri_unescape_string(escaped, nullptr)) {
                path = plain;
                g_free(plain);
            }
            g_free(escaped);
        }
    }
    g_key_file_free(file);
    return path;
}

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // The trash of the test program's data folder, which lies on the same file system.
        trash_ = qEnvironmentVariable("XDG_DATA_HOME").toStdString() + "/Trash";
        fs::remove_all(trash_);
        fs::create_directories(lib_);
    }
    void TearDown() override { fs::remove_all(trash_); }

    QTemporaryDir temp_;
    std::string lib_ = temp_.path().toStdString() + "/lib/";
    std::string trash_;
};

// Any name comes back where it was: a newline and a "%" are escaped in Path=.
TEST_F(TrashTest, EveryNameIsRestoredWhereItWas)
{
    for (const std::string name : {"Plain.pb", "Line\nBreak.pb", "Pct%41.pb", "Caf\xC3\xA9 \xE9.pb", "a b#?.pb"}) {
        SCOPED_TRACE(name);
        Write(lib_ + name, "bytes of " + name);
        std::string why;
        ASSERT_EQ(platform::MoveToTrash(lib_ + name, why), platform::TrashOutcome::Trashed) << why;
        EXPECT_FALSE(fs::exists(lib_ + name));
        EXPECT_EQ(Read(trash_ + "/files/" + name), "bytes of " + name);
        EXPECT_EQ(RestorePath(trash_ + "/info/" + name + ".trashinfo"), lib_ + name);
    }
}

// A folder goes whole, in one rename: the same folder, read-only files and
// links inside as they were, lies in the trash.
TEST_F(TrashTest, AFolderGoesWholeInOneRename)
{
    fs::create_directories(lib_ + "Old/inner");
    Write(lib_ + "Old/inner/locked.pb", "locked");
    fs::permissions(lib_ + "Old/inner/locked.pb", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory_symlink(temp_.path().toStdString(), lib_ + "Old/out");
    struct stat before {};
    ASSERT_EQ(::stat((lib_ + "Old").c_str(), &before), 0);
    std::string why;
    ASSERT_EQ(platform::MoveToTrash(lib_ + "Old/", why), platform::TrashOutcome::Trashed) << why;
    struct stat after {};
    ASSERT_EQ(::stat((trash_ + "/files/Old").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Read(trash_ + "/files/Old/inner/locked.pb"), "locked");
    EXPECT_TRUE(fs::is_symlink(trash_ + "/files/Old/out"));
    EXPECT_TRUE(fs::exists(temp_.path().toStdString() + "/lib"));
}

// A trash that cannot take a file says so at once, with the system's reason,
// and leaves the file and no half entry.
TEST_F(TrashTest, ATrashThatCannotTakeAFileSaysWhy)
{
    Write(lib_ + "Net.pb", "net");
    for (const std::string blocked : {"/info", "/files", ""}) {
        SCOPED_TRACE(blocked.empty() ? "Trash" : blocked);
        fs::remove_all(trash_);
        if (!blocked.empty())
            fs::create_directories(trash_);
        Write(trash_ + blocked, "a file, no folder");
        std::string why;
        EXPECT_EQ(platform::MoveToTrash(lib_ + "Net.pb", why), platform::TrashOutcome::NoTrash);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(Read(lib_ + "Net.pb"), "net");
        if (fs::is_directory(trash_ + "/info"))
            EXPECT_TRUE(fs::is_empty(trash_ + "/info"));
    }
    std::string why;
    EXPECT_EQ(platform::MoveToTrash(lib_ + "Gone.pb", why), platform::TrashOutcome::NoTrash);
}

} // namespace
