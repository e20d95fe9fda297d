// Which files are library entries and examples, and how their names are taken apart.
#pragma once

#include "platform/file_name_rules.h"

#include <string>
#include <string_view>

namespace library {

using platform::FileNameRules;

// The text after the last separator (a leading double quote skipped where quotes delimit names).
std::string FilePart(std::string_view path, const FileNameRules& rules = platform::NativeFileNameRules());
// The path up to and including its last separator; "" when it has none.
std::string FolderPart(std::string_view path, const FileNameRules& rules = platform::NativeFileNameRules());
// The text after the last dot of the file part, up to the end (or to a double quote where quotes delimit names).
std::string ExtensionOf(std::string_view path, const FileNameRules& rules = platform::NativeFileNameRules());
// The file part without its last extension; a trailing separator gives "".
std::string GetBaseName(std::string_view path, const FileNameRules& rules = platform::NativeFileNameRules());
// A name shown in the tree: extension pb, pbi or pbp and not an example file.
bool IsLibraryEntry(std::string_view fileName, const FileNameRules& rules = platform::NativeFileNameRules());
// Folder part + base name + "_Example." + the extension as spelled.
std::string ExampleFileOf(std::string_view entryPath, const FileNameRules& rules = platform::NativeFileNameRules());

} // namespace library
