// Where the platform keeps a user's settings: PureBasic's folder and the names in it.
#pragma once

#include <string>

namespace platform {

// The user's application-data folder ending with the path separator, or ""
// when the platform does not say where it is (on Linux the home folder, on
// Windows %APPDATA%).
std::string ApplicationDataFolder();

// The folder in which the IDE keeps its preference file and its tools their
// settings, ending with the separator: ".purebasic/" in the home folder on
// Linux, "PureBasic\" in the application-data folder on Windows. Without an
// application-data folder it lies in the root, where nothing will be found.
std::string PureBasicSettingsFolder();

// The IDE's preference file's name in that folder.
const char* IdePreferencesFileName();

// The editor font the IDE starts with on this platform, before its
// preference file names one.
const char* IdeDefaultEditorFont();

} // namespace platform
