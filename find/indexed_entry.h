// What the find index keeps of one library entry, and how it is read from disk.
#pragma once

#include "find/declarations.h"
#include "find/text_budget.h"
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

// The three-byte pieces of a search text that start on every third byte,
// kept as bits: wherever a term stands, the pieces at one of its three sets
// of places (the first, fourth, seventh byte...; the second, fifth...; the
// third, sixth...) were noted, so a text where each set misses a bit cannot
// hold it, and most texts are passed over without being read. Pieces with a
// blank or line end are left out, since no term holds one. Noting every
// third piece costs a third of the time, one bit for every eight bytes of
// text is a sixty-fourth of it, and a term of five or more characters still
// finds few texts to read; shorter ones are looked for in every text.
class TrigramFilter {
public:
    static std::size_t WordsFor(std::size_t textBytes) { return (textBytes + 511) / 512; }
    // Hash of a piece, its first byte lowest.
    static std::uint32_t Hash(std::uint32_t piece) { return piece * 0x9E3779B1u; }
    static std::uint32_t Hash(unsigned char a, unsigned char b, unsigned char c)
    {
        return Hash(a | (std::uint32_t{b} << 8) | (std::uint32_t{c} << 16));
    }
    // The bit of a filter of bits bits that a hash sets: the hash scaled, not cut, so any size will do.
    static std::uint64_t BitOf(std::uint32_t hash, std::uint64_t bits) { return (std::uint64_t{hash} * bits) >> 32; }
    static constexpr std::size_t kStride = 3;
    // The hashes of a term's pieces, by the place they start at, modulo kStride.
    struct TermHashes {
        std::vector<std::uint32_t> phase[kStride];
    };
    static TermHashes HashesOf(std::string_view term);
    // Sets the bits of the text's pieces into words (WordsFor(text.size()) of them).
    static void Fill(std::string_view text, std::span<std::uint64_t> words);
    // False when the text these words were filled from cannot hold a term with these hashes.
    static bool MayHold(std::span<const std::uint64_t> words, const TermHashes& term)
    {
        for (const std::vector<std::uint32_t>& hashes : term.phase) {
            if (AllSet(words, hashes))
                return true;
        }
        return false;
    }

private:
    static bool AllSet(std::span<const std::uint64_t> words, std::span<const std::uint32_t> hashes)
    {
        const std::uint64_t bits = words.size() * 64;
        if (bits == 0)
            return hashes.empty();
        for (std::uint32_t h : hashes) {
            const std::uint64_t bit = BitOf(h, bits);
            if ((words[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0)
                return false;
        }
        return true;
    }
};

struct FileRecord {
    platform::FileStamp stamp; // size -1: not read (missing, or no regular file)
    // The record's block: its filter's words, then its names, then its text,
    // one after the other. It lies in a block of the record's own, or in the
    // mapped cache file, and storage keeps it there.
    std::shared_ptr<const void> storage;
    const char* block = nullptr;
    std::uint32_t textBytes = 0;
    std::uint32_t nameCount = 0;
    bool partial = false; // the file was not read to its end (its size, or the budget)

    std::span<const std::uint64_t> Filter() const
    {
        return {reinterpret_cast<const std::uint64_t*>(block), TrigramFilter::WordsFor(textBytes)};
    }
    // In the order of the text.
    std::span<const DeclaredName> Declared() const
    {
        return {reinterpret_cast<const DeclaredName*>(block + Filter().size_bytes()), nameCount};
    }
    // The text as a preview shows it, lower-cased as keywords are compared,
    // each line ended by LF alone, every run of blanks made one space and
    // none left at either end of a line: no query term holds a blank, so
    // those blanks never decide a match.
    std::string_view LowerText() const { return {block + Filter().size_bytes() + Declared().size_bytes(), textBytes}; }
    // Bytes of the block, which is the record's own unless it lies in the cache file.
    static std::size_t BlockBytes(std::size_t textBytes, std::size_t nameCount)
    {
        return TrigramFilter::WordsFor(textBytes) * 8 + nameCount * sizeof(DeclaredName) + textBytes;
    }
    std::size_t OwnedBytes() const
    {
        return storage.get() == block && block != nullptr ? BlockBytes(textBytes, nameCount) : 0;
    }

    // The declared name as it stands in the text.
    std::string_view NameOf(const DeclaredName& name) const { return LowerText().substr(name.At(), name.length); }
    // The line (from 0) the name is declared on.
    int LineOf(const DeclaredName& name) const;
};

struct IndexedEntry {
    std::string path;                 // as the tree keeps it; a finished index leaves it empty
    std::string lowerPath;            // relative to the library, lower-cased
    std::uint32_t lowerNameStart = 0; // where the file name starts in lowerPath
    FileRecord source;
    FileRecord example;
};

// The entry's path fields, without reading anything.
IndexedEntry EntryOfPath(const std::string& root, const std::string& path);

// Reads one file: decoded as the preview decodes it, declarations and search
// text; as much of it as budget grants, when given.
FileRecord ReadFileRecord(const std::string& path, TextBudget* budget = nullptr);

// The declarations and search text of a decoded text (no stamp).
FileRecord RecordOfText(std::string_view utf8Text);

// A record holding its own copy of this search text and these names, and their filter (no stamp).
FileRecord RecordOf(std::string_view lowerText, std::span<const DeclaredName> declared);

// The names the entry and its example declare, lower-cased.
std::vector<std::string> DeclaredNames(const IndexedEntry& entry);

} // namespace find
