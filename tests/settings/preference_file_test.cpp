// Settings files on disk: reading, the bytes written back, and saves that must leave the old file alone.
#include "settings/preference_file.h"

#include "platform/file_system.h"
#include "temporary_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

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
        file.OpenPreferenceFile(first);
        EXPECT_EQ(file.ReadInteger("A", 0), 1);
        ASSERT_TRUE(file.CreatePreferenceFile(second));
        file.WriteInteger("B", 2);
    }
    EXPECT_EQ(TemporaryHome::Read(second), "\xEF\xBB\xBF\r\nB = 2\r\n");

    // Created and closed without a write: the file ends up empty, as created files do.
    PreferenceFile file;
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
    file.WriteInteger("EditorFontSize", 14);
    EXPECT_EQ(file.ReadInteger("EditorFontSize", 0), 14);
    file.ClosePreferenceFile();
    EXPECT_EQ(TemporaryHome::Read(path), "[Editor]\nEditorFontSize = 12\n");
}

TEST(PreferenceFile, UnreadableFileReadsAsEmpty)
{
    TemporaryHome home;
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
        file.WriteInteger("SplitterGadget", 250);
        file.ClosePreferenceFile();
    }
    EXPECT_EQ(platform::PathSize(home.Path("missing")), platform::kPathMissing);
    EXPECT_EQ(TemporaryHome::Read(home.Path("plain")), "not a folder");
    EXPECT_EQ(platform::PathSize(home.Path("folder.ini")), platform::kPathIsFolder);
    EXPECT_EQ(TemporaryHome::Read(home.Path("frozen.ini")), "SplitterGadget = 1\r\n");
}

} // namespace
