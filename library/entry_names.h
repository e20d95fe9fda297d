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
// A source's name taken apart by the rule that hides examples from the
// tree: an example's base name ends in "_example", in any case. Views into
// the name.
struct PairedName {
    std::string_view base;      // without the "_example"
    std::string_view suffix;    // "_example" as spelled; empty for an entry
    std::string_view extension; // pb, pbi or pbp, as spelled
    bool IsExample() const { return !suffix.empty(); }
    // The same base name, the extension in any case.
    bool IsExampleOf(const PairedName& entry) const;
    // And spelled as ExampleFileOf spells it.
    bool IsExactExampleOf(const PairedName& entry) const;
};
// False for a name whose extension is not pb, pbi or pbp (in any case).
bool SplitPairedName(std::string_view fileName, PairedName& name,
                     const FileNameRules& rules = platform::NativeFileNameRules());
// Folder part + base name + "_Example." + the extension as spelled: the
// example's name where it is spelled exactly, and a new example's.
std::string ExampleFileOf(std::string_view entryPath, const FileNameRules& rules = platform::NativeFileNameRules());

} // namespace library
