// The find index kept on disk between runs: one file per library.
#pragma once

#include "find/indexed_entry.h"
#include "platform/mapped_file.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace find {

// The cache file of the library root inside cacheFolder ("" for no folder).
std::string CacheFileOf(const std::string& cacheFolder, const std::string& root);

// The entries as bytes: a header naming the format, its version and the
// library, then the entries, then a checksum of everything before it.
std::string EncodeIndex(const std::string& root, const std::vector<IndexedEntry>& entries);

// False, with entries empty, for bytes that are not a whole, intact index of
// this version for this library.
bool DecodeIndex(std::string_view bytes, const std::string& root, std::vector<IndexedEntry>& entries);

// The bytes of a cache file that is whole and ours (its header, version,
// library, checksum and table of entries checked), taken apart one entry at a
// time, on any thread.
class IndexFile {
public:
    // mapping, when given, holds bytes and keeps them mapped for the texts.
    bool Open(std::string_view bytes, std::shared_ptr<const platform::MappedFile> mapping, const std::string& root);
    std::size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The path of entry i, "" when it cannot be read.
    std::string_view PathAt(std::size_t i) const;
    // False when the entry's bytes do not make one whole entry.
    bool EntryAt(std::size_t i, IndexedEntry& entry) const;

private:
    std::string_view body_;
    std::shared_ptr<const platform::MappedFile> mapping_;
    std::string root_;
    std::vector<std::size_t> starts_; // and where the table begins
};

// DecodeIndex on a mapped cache file, copying nothing: the texts are views
// into it and keep it mapped while any of them is kept.
bool DecodeIndex(const std::shared_ptr<const platform::MappedFile>& mapping, const std::string& root,
                 std::vector<IndexedEntry>& entries);

} // namespace find
