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

std::string IdePreferencesPath()
{
    // The IDE can run on another preference file and tells its tools which.
    const std::string given = platform::EnvironmentVariable("PB_TOOL_Preferences");
    if (!given.empty() && platform::IsFile(given))
        return given;
    return platform::PureBasicSettingsFolder() + platform::IdePreferencesFileName();
}
