// What the find index keeps of one library entry, and how it is read from disk.
#pragma once

#include "find/declarations.h"
#include "find/search_text.h"
#include "platform/file_system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace find {

// Text past this many bytes of one file is not read.
constexpr std::size_t kMaxTextBytes = 64u << 20;

struct FileRecord {
    platform::FileStamp stamp;             // size -1: not read (missing, or no regular file)
    std::vector<Declaration> declarations; // names lower-cased
    SearchText lowerText;                  // the text as a preview shows it, lower-cased, lines ended by LF alone
};

struct IndexedEntry {
    std::string path;                 // as the tree keeps it
    std::string lowerPath;            // relative to the library, lower-cased
    std::uint32_t lowerNameStart = 0; // where the file name starts in lowerPath
    FileRecord source;
    FileRecord example;
};

// The entry's path fields, without reading anything.
IndexedEntry EntryOfPath(const std::string& root, const std::string& path);

// Reads one file: decoded as the preview decodes it, declarations and lower-cased text.
FileRecord ReadFileRecord(const std::string& path);

// The declarations and lower-cased text of a decoded text (no stamp).
FileRecord RecordOfText(std::string_view utf8Text);

// The names the entry and its example declare, lower-cased.
std::vector<std::string> DeclaredNames(const IndexedEntry& entry);

// Lower-case form of UTF-8 text, as keywords are compared.
std::string LowerText(std::string_view text);

} // namespace find
