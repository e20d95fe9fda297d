// Where the user's settings live: the home folder, the tool's own file and the IDE's preference file.
#pragma once

#include <string>

// The user's application-data folder ending in the path separator (the home
// folder on Linux, %APPDATA% on Windows), or "" when there is none.
std::string AppDataFolder();

// The tool's own settings file, beside the IDE's preference file.
std::string ToolSettingsPath();

// The same file, for writing: PureBasic's settings folder is made first when
// the application-data folder has none yet.
std::string ToolSettingsPathForSaving();

// The preference file the IDE really uses: the file named by PB_TOOL_Preferences
// when it exists, otherwise the one in PureBasic's settings folder.
std::string IdePreferencesPath();
