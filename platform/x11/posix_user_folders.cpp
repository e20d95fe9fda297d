// The home folder and PureBasic's hidden folder in it.
#include "platform/user_folders.h"

#include <cstdlib>

namespace platform {

std::string ApplicationDataFolder()
{
    const char* value = std::getenv("HOME");
    std::string home = value != nullptr ? value : "";
    if (!home.empty() && home.back() != '/')
        home += '/';
    return home;
}

std::string PureBasicSettingsFolder()
{
    const std::string base = ApplicationDataFolder();
    return (base.empty() ? std::string("/") : base) + ".purebasic/";
}

const char* IdePreferencesFileName()
{
    return "purebasic.prefs";
}

const char* IdeDefaultEditorFont()
{
    // The fontconfig alias for the desktop's fixed-pitch face.
    return "Monospace";
}

} // namespace platform
