// Settings files on disk: reading, the bytes written back, and saves that must leave the old file alone.
#include "settings/preference_file.h"

#include "platform/file_system.h"
#include "temporary_home.h"

#include <QFile>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Exercises PreferenceFile on real files inside a TemporaryHome and compares raw bytes, so the
// byte order mark, line ends and key order count as much as the values. Content made with
// CreatePreferenceFile and the Write calls waits in memory until the file is closed, another is
// opened or the object is destroyed. Content read with OpenPreferenceFile can be changed in
// memory, but the disk keeps its old bytes. The later tests aim saves at unusable paths and
// symbolic links and check what is left in the folders.
TEST(PreferenceFile, NewContentReplacesTheOldOnlyAtClose)
{
    TemporaryHome home;
    const std::string path = home.Path("tool.ini");
    TemporaryHome::Write(path, "[Old]\r\nSplitterGadget = 1\r\n");

    PreferenceFile file;
    ASSERT_TRUE(file.CreatePreferenceFile(path));
    file.WriteInteger("SplitterGadget", 250);
    file.WriteInteger("PanelGadgetState", 1);
    EXPECT_EQ(TemporaryHome::Read(path), "[Old]\r\nSplitterGadget = 1\r\n");
    file.ClosePreferenceFile();
    // EF BB BF is the UTF-8 byte order mark. An empty line follows it, then the keys in the order
    // they were written; nothing of the old [Old] group is merged in.
    EXPECT_EQ(TemporaryHome::Read(path), "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\nPanelGadgetState = 1\r\n");

    ASSERT_TRUE(file.OpenPreferenceFile(path));
    EXPECT_EQ(file.ReadInteger("SplitterGadget", 0), 250);
    EXPECT_EQ(file.ReadInteger("PanelGadgetState", 0), 1);
}

TEST(PreferenceFile, CreatedFileIsWrittenByOpeningAnotherOrByTheDestructor)
{
    TemporaryHome home;
    const std::string first = home.Path("first.ini");
    const std::string second = home.Path("second.ini");
    {
        PreferenceFile file;
        ASSERT_TRUE(file.CreatePreferenceFile(first));
        file.WriteInteger("A", 1);
        // The same path is opened while its new content is still pending. That content has to
        // reach the disk before the read starts, or the key would be missing and the next line
        // would get its default of 0.
        file.OpenPreferenceFile(first);
        EXPECT_EQ(file.ReadInteger("A", 0), 1);
        ASSERT_TRUE(file.CreatePreferenceFile(second));
        // No close follows: the end of the block destroys the object, and the destructor writes
        // this key.
        file.WriteInteger("B", 2);
    }
    EXPECT_EQ(TemporaryHome::Read(second), "\xEF\xBB\xBF\r\nB = 2\r\n");

    // Created and closed without a write: the file ends up empty, as created files do.
    PreferenceFile file;
    // The path still holds the bytes of the block above, so a size of 0 shows that they were
    // dropped and that no byte order mark is written without content.
    ASSERT_TRUE(file.CreatePreferenceFile(second));
    file.ClosePreferenceFile();
    EXPECT_EQ(platform::PathSize(second), 0);
}

TEST(PreferenceFile, OpenedFileIsNeverWrittenBack)
{
    TemporaryHome home;
    const std::string path = home.Path("ide.prefs");
    TemporaryHome::Write(path, "[Editor]\nEditorFontSize = 12\n");
    PreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(path));
    ASSERT_TRUE(file.SelectGroup("Editor"));
    // The change shows in later reads of the same object, 14 instead of 12, but closing discards
    // it because the file was opened, not created.
    file.WriteInteger("EditorFontSize", 14);
    EXPECT_EQ(file.ReadInteger("EditorFontSize", 0), 14);
    file.ClosePreferenceFile();
    EXPECT_EQ(TemporaryHome::Read(path), "[Editor]\nEditorFontSize = 12\n");
}

TEST(PreferenceFile, UnreadableFileReadsAsEmpty)
{
    TemporaryHome home;
    // A file that is not there, the temporary folder itself and an empty path all fail to open;
    // reads must then hand back the default they were given.
    for (const std::string& path : {home.Path("missing.ini"), home.Path(""), std::string()}) {
        PreferenceFile file;
        EXPECT_FALSE(file.OpenPreferenceFile(path)) << path;
        EXPECT_EQ(file.ReadInteger("SplitterGadget", 400), 400) << path;
        EXPECT_EQ(file.ReadText("EditorFontName", "Courier"), "Courier") << path;
        EXPECT_FALSE(file.ExamineKeys()) << path;
    }
}

TEST(PreferenceFile, CreateFailsWithoutAUsableFolderAndChangesNothing)
{
    TemporaryHome home;
    TemporaryHome::Write(home.Path("plain"), "not a folder");
    platform::CreateFolder(home.Path("folder.ini"));
    TemporaryHome::Write(home.Path("frozen.ini"), "SplitterGadget = 1\r\n");
    // On POSIX systems a rename over a file needs write permission on its folder, not on the file,
    // so a check of the folder alone would let this read-only file be replaced.
    QFile::setPermissions(QString::fromStdString(home.Path("frozen.ini")), QFileDevice::ReadOwner);
    const struct {
        const char* name;
        std::string path;
    } rows[] = {
        {"MissingFolder", home.Path("missing/tool.ini")},
        {"FileInPlaceOfFolder", home.Path("plain/tool.ini")},
        {"FolderInPlaceOfFile", home.Path("folder.ini")},
        {"ReadOnlyFile", home.Path("frozen.ini")},
        {"EmptyPath", ""},
    };
    for (const auto& row : rows) {
        PreferenceFile file;
        EXPECT_FALSE(file.CreatePreferenceFile(row.path)) << row.name;
        // A failed create leaves the object usable: the write and the close must be harmless and
        // touch none of the paths.
        file.WriteInteger("SplitterGadget", 250);
        file.ClosePreferenceFile();
    }
    EXPECT_EQ(platform::PathSize(home.Path("missing")), platform::kPathMissing);
    EXPECT_EQ(TemporaryHome::Read(home.Path("plain")), "not a folder");
    EXPECT_EQ(platform::PathSize(home.Path("folder.ini")), platform::kPathIsFolder);
    EXPECT_EQ(TemporaryHome::Read(home.Path("frozen.ini")), "SplitterGadget = 1\r\n");
}

// Lists the direct entries without descending. A set is used because directory_iterator gives no
// fixed order.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// Dotfile managers keep the settings file as a link into their own folder.
TEST(PreferenceFile, SavingThroughALinkKeepsTheLinkAndReplacesItsFile)
{
    const std::string saved = "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\n";
    const struct {
        const char* name;
        std::function<void(const fs::path& home, const fs::path& dotfiles)> setup;
        const char* target; // below dotfiles; the file the save must write
    } rows[] = {
        {"relative link into another folder",
         [](const fs::path& home, const fs::path&) {
             fs::create_symlink("../dotfiles/Quillbox.ini", home / "Quillbox.ini");
         },
         "Quillbox.ini"},
        {"absolute link",
         [](const fs::path& home, const fs::path& dotfiles) {
             fs::create_symlink(dotfiles / "Quillbox.ini", home / "Quillbox.ini");
         },
         "Quillbox.ini"},
        // Each relative target counts from its own link's folder.
        {"chain of links",
         [](const fs::path& home, const fs::path& dotfiles) {
             fs::create_symlink("../dotfiles/middle.ini", home / "Quillbox.ini");
             fs::create_symlink("deep/real.ini", dotfiles / "middle.ini");
         },
         "deep/real.ini"},
        // The link was made before its file: the save creates the file there.
        {"link to a file not there yet",
         [](const fs::path& home, const fs::path&) {
             fs::create_symlink("../dotfiles/Fresh.ini", home / "Quillbox.ini");
         },
         "Fresh.ini"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryHome scratch;
        const fs::path home = scratch.Path("purebasic");
        const fs::path dotfiles = scratch.Path("dotfiles");
        fs::create_directories(home);
        fs::create_directories(dotfiles / "deep");
        for (const char* old : {"Quillbox.ini", "deep/real.ini"})
            TemporaryHome::Write(dotfiles / old, "[Old]\r\nSplitterGadget = 1\r\n");
        // A replacement made as a new file would get default permissions, so the old file gets
        // 0600 here and must still have it after the save.
        fs::permissions(dotfiles / "Quillbox.ini", fs::perms::owner_read | fs::perms::owner_write);
        row.setup(home, dotfiles);
        const fs::path link = home / "Quillbox.ini";
        const fs::path linkTarget = fs::read_symlink(link);
        const auto dotfilesBefore = NamesIn(dotfiles);
        const auto deepBefore = NamesIn(dotfiles / "deep");

        PreferenceFile file;
        ASSERT_TRUE(file.CreatePreferenceFile(link));
        file.WriteInteger("SplitterGadget", 250);
        file.ClosePreferenceFile();

        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), linkTarget);
        EXPECT_EQ(TemporaryHome::Read(dotfiles / row.target), saved);
        EXPECT_EQ(NamesIn(home), std::set<std::string>{"Quillbox.ini"});
        auto expected = dotfilesBefore;
        // Only the link to a missing file adds a name to this folder; in the other rows the
        // listing must stay the same.
        if (std::string(row.target) == "Fresh.ini")
            expected.insert("Fresh.ini");
        EXPECT_EQ(NamesIn(dotfiles), expected) << "no temporary file is left";
        EXPECT_EQ(NamesIn(dotfiles / "deep"), deepBefore);
        EXPECT_EQ(fs::status(dotfiles / "Quillbox.ini").permissions(), fs::perms::owner_read | fs::perms::owner_write);
        // And the next start reads the saved state back through the link.
        ASSERT_TRUE(file.OpenPreferenceFile(link));
        EXPECT_EQ(file.ReadInteger("SplitterGadget", 0), 250);
    }
}

// A link that leads to no file that can be replaced stays what it is.
TEST(PreferenceFile, LinkToNoReplaceableFileIsLeftAlone)
{
    TemporaryHome home;
    const fs::path folder = home.Path("");
    // Opening a pipe for writing blocks until a reader appears, so a save that treated it as an
    // ordinary file would hang here.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        fs::path target;
    } rows[] = {
        {"named pipe", "pipe"},
        {"loop", "Quillbox.ini"},
        {"missing folder", "missing/Quillbox.ini"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path link = folder / "Quillbox.ini";
        // Removes the link of the previous row, not what it points to; create_symlink would throw
        // if the name were still taken.
        fs::remove(link);
        fs::create_symlink(row.target, link);
        {
            PreferenceFile file;
            // The result is not checked, since the test is about what stays on disk. The save is
            // attempted at the latest when the block ends.
            file.CreatePreferenceFile(link);
            file.WriteInteger("SplitterGadget", 250);
        }
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), row.target);
        EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"Quillbox.ini", "pipe"}));
        EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    }
}

} // namespace
