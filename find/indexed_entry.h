// What the find index keeps of one library entry, and how it is read from disk.
#pragma once

#include "find/declarations.h"
#include "platform/file_system.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace find {

// Text past this many bytes of one file is not read.
constexpr std::size_t kMaxTextBytes = 64u << 20;

// Where a declared name stands in its file's search text. Three 16-bit
// halves rather than a 32-bit and a 16-bit field keep it at six bytes: there
// are tens of them in every file, and the cache file holds them as they are.
struct DeclaredName {
    std::uint16_t atLow = 0;
    std::uint16_t atHigh = 0;
    std::uint16_t length = 0; // a longer name is kept as its first 65,535 bytes

    static DeclaredName Of(std::uint32_t at, std::size_t length);
    std::uint32_t At() const { return atLow | (std::uint32_t{atHigh} << 16); }
};
static_assert(sizeof(DeclaredName) == 6);

struct FileRecord {
    platform::FileStamp stamp; // size -1: not read (missing, or no regular file)
    // The text as a preview shows it, lower-cased as keywords are compared,
    // each line ended by LF alone, every run of blanks made one space and
    // none left at either end of a line: no query term holds a blank, so
    // those blanks never decide a match.
    std::string_view lowerText;
    std::span<const DeclaredName> declared; // in the order of the text
    // What lowerText and declared point into: a block of their own, or the mapped cache file.
    std::shared_ptr<const void> storage;
    std::uint32_t ownedBytes = 0; // of that block; 0 when it is the cache file's

    // The declared name as it stands in lowerText.
    std::string_view NameOf(const DeclaredName& name) const
    {
        return lowerText.substr(name.At(), name.length);
    }
    // The line (from 0) the name is declared on.
    int LineOf(const DeclaredName& name) const;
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

// Reads one file: decoded as the preview decodes it, declarations and search text.
FileRecord ReadFileRecord(const std::string& path);

// The declarations and search text of a decoded text (no stamp).
FileRecord RecordOfText(std::string_view utf8Text);

// A record holding its own copy of this search text and these names (no stamp).
FileRecord RecordOf(std::string_view lowerText, std::span<const DeclaredName> declared);

// The names the entry and its example declare, lower-cased.
std::vector<std::string> DeclaredNames(const IndexedEntry& entry);

// Lower-case form of UTF-8 text, as keywords are compared.
std::string LowerText(std::string_view text);

} // namespace find
