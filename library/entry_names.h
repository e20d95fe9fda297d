// Which files are library entries and examples, and how their names are taken apart.
#pragma once

#include <string>
#include <string_view>

namespace library {

// The text after the last "/" or "\" (a leading double quote skipped).
std::string FilePart(std::string_view path);
// The path up to and including its last "/" or "\"; "" when it has none.
std::string FolderPart(std::string_view path);
// The text after the last dot of the file part, up to a double quote or the end.
std::string ExtensionOf(std::string_view path);
// The file part without its last extension; a trailing separator gives "".
std::string BaseName(std::string_view path);
// A name shown in the tree: extension pb, pbi or pbp and not an example file.
bool IsLibraryEntry(std::string_view fileName);
// Folder part + base name + "_Example." + the extension as spelled.
std::string ExampleFileOf(std::string_view entryPath);

} // namespace library
