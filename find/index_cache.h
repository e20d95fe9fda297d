// The find index kept on disk between runs: one file per library.
#pragma once

#include "find/indexed_entry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace find {

// The cache file of the library root inside cacheFolder ("" for no folder).
std::string CacheFileOf(const std::string& cacheFolder, const std::string& root);

// The checksum a cache file ends with, of the bytes before it.
std::uint64_t IndexChecksum(std::string_view bytes);

// The entries as bytes: a header naming the format, its version and the
// library, then the entries, then a checksum of everything before it.
std::string EncodeIndex(const std::string& root, const std::vector<IndexedEntry>& entries);
// The same bytes handed to sink in pieces; false when sink refuses one or
// cancel is set first.
bool EncodeIndex(const std::string& root, const std::vector<IndexedEntry>& entries,
                 const std::function<bool(std::string_view)>& sink, const std::atomic<bool>* cancel = nullptr);

// Writes the entries' cache file at path, which it replaces once whole
// (never through a link); false, leaving nothing behind, when that fails or
// cancel is set.
bool WriteIndexFile(const std::string& path, const std::string& root, const std::vector<IndexedEntry>& entries,
                    const std::atomic<bool>& cancel);

// The bytes of the cache file at path (never through a link), copied into
// memory so that another program shortening the file cannot fault a reader;
// the storage keeps them. Null when it cannot be read whole or its checksum
// fails. Notes the file as used now.
std::shared_ptr<const void> ReadIndexFile(const std::string& path, std::string_view& bytes);

// The library a cache file of this version is for, "" when it is none.
std::string LibraryOfIndexFile(const std::string& path);

// False, with entries empty, for bytes that are not a whole, intact index of
// this version for this library.
bool DecodeIndex(std::string_view bytes, const std::string& root, std::vector<IndexedEntry>& entries);

// The bytes of a cache file that is whole and ours (its header, version,
// library, checksum and table of entries checked), taken apart one entry at a
// time, on any thread.
class IndexFile {
public:
    // storage, when given, keeps bytes alive, and the texts are read in place.
    // checksumChecked: ReadIndexFile has checked it already.
    bool Open(std::string_view bytes, std::shared_ptr<const void> storage, const std::string& root,
              bool checksumChecked = false);
    std::size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The path of entry i, "" when it cannot be read.
    std::string_view PathAt(std::size_t i) const;
    // False when the entry's bytes do not make one whole entry.
    bool EntryAt(std::size_t i, IndexedEntry& entry) const;

private:
    std::string_view body_;
    std::shared_ptr<const void> storage_;
    std::string root_;
    std::vector<std::size_t> starts_; // and where the table begins
};

// DecodeIndex on bytes that storage keeps, copying nothing: the texts are
// views into them and keep them while any of them is kept.
bool DecodeIndex(std::string_view bytes, const std::shared_ptr<const void>& storage, const std::string& root,
                 std::vector<IndexedEntry>& entries);

} // namespace find
