// The find index kept on disk between runs: one file per library.
#pragma once

#include "find/indexed_entry.h"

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

// DecodeIndex on a mapped cache file, copying nothing: the texts are views
// into it and keep it mapped while any of them is kept.
bool DecodeIndex(const std::shared_ptr<const platform::MappedFile>& mapping, const std::string& root,
                 std::vector<IndexedEntry>& entries);

}  // namespace find
