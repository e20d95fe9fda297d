// The path an include line names an entry by, and paths told equal the way the file system tells them.
#pragma once

#include "platform/file_name_rules.h"

#include <string>

namespace library {

// The path for entry's include line: entry itself, or with relative set and
// the current source's folder known (sourceFolder not ""), entry relative to
// that folder with the platform's separator ("../Lib/Net.pbi"). An entry that
// no relative path reaches (another drive) keeps its absolute path.
std::string IncludePathFor(const std::string& entry, const std::string& sourceFolder, bool relative);

// One spelling for every way of writing the same absolute path: "." and ".."
// resolved, "/" between folders, lower case where the file system ignores it.
std::string PathKey(const std::string& path, const platform::FileNameRules& rules = platform::NativeFileNameRules());

} // namespace library
