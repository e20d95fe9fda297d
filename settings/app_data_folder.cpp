// The home folder and the two settings paths below it.
#include "settings/app_data_folder.h"

#include "platform/file_system.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

std::string EnvironmentBytes(const char* name)
{
    const QByteArray value = qgetenv(name);
    return std::string(value.constData(), static_cast<std::size_t>(value.size()));
}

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
    std::string home = EnvironmentBytes("HOME");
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
    const std::string given = EnvironmentBytes("PB_TOOL_Preferences");
    if (!given.empty() && platform::PathSize(given) >= 0)
        return given;
    return SettingsFolder() + "purebasic.prefs";
}
