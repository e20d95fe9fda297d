// Where the settings live on Windows: %APPDATA% and its "PureBasic" folder.
#include "settings/app_data_folder.h"

#include "../temporary_home.h"

#include <gtest/gtest.h>

namespace {

// Points APPDATA at a folder without and with a trailing backslash and expects one backslash
// before the PureBasic part either way, in the folder itself and in both file paths built on it.
TEST(AppDataFolder, IsTheApplicationDataFolderWithOneTrailingBackslash)
{
    TemporaryHome home;
    const struct {
        const char* appData;
        std::string folder, tool, ide;
    } rows[] = {
        {"C:\\Users\\Ann\\AppData\\Roaming", "C:\\Users\\Ann\\AppData\\Roaming\\",
         "C:\\Users\\Ann\\AppData\\Roaming\\PureBasic\\Quillbox.ini",
         "C:\\Users\\Ann\\AppData\\Roaming\\PureBasic\\PureBasic.prefs"},
        {"D:\\Profile\\", "D:\\Profile\\", "D:\\Profile\\PureBasic\\Quillbox.ini",
         "D:\\Profile\\PureBasic\\PureBasic.prefs"},
    };
    for (const auto& row : rows) {
        // Both rows run in one process, so a folder remembered from the first row would fail the
        // second.
        qputenv("APPDATA", QByteArray(row.appData));
        EXPECT_EQ(AppDataFolder(), row.folder) << row.appData;
        EXPECT_EQ(ToolSettingsPath(), row.tool) << row.appData;
        EXPECT_EQ(IdePreferencesPath(), row.ide) << row.appData;
    }
    // Without the variable the shell's own answer is taken.
    qunsetenv("APPDATA");
    const std::string known = AppDataFolder();
    // This has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(known.empty());
    EXPECT_EQ(known.back(), '\\');
}

} // namespace
