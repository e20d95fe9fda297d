// Where the user's settings live: the home folder, the tool's own file and the IDE's preference file.
#pragma once

#include <string>

// The home folder ending in "/", or "" when HOME is empty or unset.
std::string AppDataFolder();

// The tool's own settings file, beside the IDE's in ~/.purebasic.
std::string ToolSettingsPath();

// The preference file the IDE really uses: the file named by PB_TOOL_Preferences
// when it exists, otherwise ~/.purebasic/purebasic.prefs.
std::string IdePreferencesPath();
