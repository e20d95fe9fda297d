// The application-data folder and the two settings paths in PureBasic's folder there.
#include "settings/app_data_folder.h"

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/user_folders.h"

std::string AppDataFolder()
{
    return platform::ApplicationDataFolder();
}

std::string ToolSettingsPath()
{
    return platform::PureBasicSettingsFolder() + "Quillbox.ini";
}

std::string ToolSettingsPathForSaving()
{
    // On a machine where the IDE has never run there is no PureBasic folder
    // yet, and without one a new user's window state and chosen library
    // would never be kept. Only that last folder is made, and only inside an
    // application-data folder that exists.
    const std::string base = AppDataFolder();
    if (!base.empty() && platform::PathSize(base) == platform::kPathIsFolder) {
        std::string folder = platform::PureBasicSettingsFolder();
        while (folder.size() > base.size() && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        if (platform::PathSize(folder) == platform::kPathMissing)
            platform::CreateFolder(folder);
    }
    return ToolSettingsPath();
}

std::string IdePreferencesPath()
{
    // The IDE can run on another preference file and tells its tools which.
    const std::string given = platform::EnvironmentVariable("PB_TOOL_Preferences");
    if (!given.empty() && platform::IsFile(given))
        return given;
    return platform::PureBasicSettingsFolder() + platform::IdePreferencesFileName();
}
