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
// The name an entry shares with its examples, by the rule that hides
// examples from the tree: the base name with "_example" (in any case) cut
// from an example's, a dot, and the extension in lower case. False for a
// name that is neither entry nor example.
bool PairingKeyOf(std::string_view fileName, std::string& key, bool& isExample,
                  const FileNameRules& rules = platform::NativeFileNameRules());
// Folder part + base name + "_Example." + the extension as spelled: the
// example's name where it is spelled exactly, and a new example's.
std::string ExampleFileOf(std::string_view entryPath, const FileNameRules& rules = platform::NativeFileNameRules());

} // namespace library
