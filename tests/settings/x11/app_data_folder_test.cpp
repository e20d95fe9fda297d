// Where the settings live on Linux: the home folder and its ".purebasic" folder.
#include "settings/app_data_folder.h"

#include "../temporary_home.h"

#include <gtest/gtest.h>

namespace {

// Points HOME at a folder with and without a trailing slash, then at nothing, and compares the
// folder and the two file paths built on it.
TEST(AppDataFolder, IsTheHomeFolderWithOneTrailingSlash)
{
    TemporaryHome home;
    const struct {
        const char* home;
        std::string folder, tool, ide;
    } rows[] = {
        {"/home/ann", "/home/ann/", "/home/ann/.purebasic/Quillbox.ini", "/home/ann/.purebasic/purebasic.prefs"},
        {"/home/ann/", "/home/ann/", "/home/ann/.purebasic/Quillbox.ini", "/home/ann/.purebasic/purebasic.prefs"},
        {"", "", "/.purebasic/Quillbox.ini", "/.purebasic/purebasic.prefs"},
    };
    for (const auto& row : rows) {
        // An empty HOME gives an empty folder, yet the file paths still start with a slash: ""
        // becomes "/.purebasic/Quillbox.ini".
        qputenv("HOME", row.home);
        EXPECT_EQ(AppDataFolder(), row.folder) << row.home;
        EXPECT_EQ(ToolSettingsPath(), row.tool) << row.home;
        EXPECT_EQ(IdePreferencesPath(), row.ide) << row.home;
    }
    // An unset variable has to give the same answer as an empty one.
    qunsetenv("HOME");
    EXPECT_EQ(AppDataFolder(), "");
}

} // namespace
