// The home folder and the two settings paths below it.
#include "settings/app_data_folder.h"

#include "platform/file_system.h"
#include "platform/process.h"

namespace {

// Without a home folder the files are sought from the root, where the IDE
// would not keep them either: nothing is found and nothing can be saved.
std::string SettingsFolder()
{
    const std::string base = AppDataFolder();
    return (base.empty() ? std::string("/") : base) + ".purebasic/";
}

} // namespace

std::string AppDataFolder()
{
    std::string home = platform::EnvironmentVariable("HOME");
    if (home.empty())
        return home;
    if (home.back() != '/')
        home += '/';
    return home;
}

std::string ToolSettingsPath()
{
    return SettingsFolder() + "Quillbox.ini";
}

std::string IdePreferencesPath()
{
    // The IDE can run on another preference file and tells its tools which.
    const std::string given = platform::EnvironmentVariable("PB_TOOL_Preferences");
    if (!given.empty() && platform::IsFile(given))
        return given;
    return SettingsFolder() + "purebasic.prefs";
}
