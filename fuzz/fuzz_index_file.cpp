// Fuzz target: cache files whose header passes (format, version, library and checksum all made right) before a body
// that may lie about its counts, places, lengths and texts.
#include "find/index_cache.h"
#include "find/matcher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kRoot = "/lib/";

// What a reader sees of the entries, for comparing two readings.
std::string Shown(const std::vector<find::IndexedEntry>& entries)
{
    std::string shown;
    for (const find::IndexedEntry& e : entries) {
        shown += e.path + '\n';
        for (const find::FileRecord* f : {&e.source, &e.example}) {
            shown += std::to_string(f->stamp.size) + ' ' + std::to_string(f->partial) + ' ';
            for (const find::DeclaredName& d : f->Declared())
                shown += std::string(f->NameOf(d)) + '@' + std::to_string(f->LineOf(d)) + ' ';
            shown += std::string(f->LowerText()) + '\n';
        }
    }
    return shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // The header of this version for kRoot, taken from a real empty cache.
    std::string file = find::EncodeIndex(kRoot, {});
    file.resize(file.size() - 16); // its count of entries and its checksum
    file.append(reinterpret_cast<const char*>(bytes), size);
    const std::uint64_t checksum = find::IndexChecksum(file);
    file.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);

    // Read in place from an aligned copy, as a start reads the file.
    auto storage = std::make_shared<std::vector<std::uint64_t>>((file.size() + 7) / 8);
    std::memcpy(storage->data(), file.data(), file.size());
    const std::string_view inPlace(reinterpret_cast<const char*>(storage->data()), file.size());
    find::IndexFile index;
    if (!index.Open(inPlace, storage, kRoot))
        return 0;
    std::vector<find::IndexedEntry> entries;
    for (std::size_t i = 0; i < index.Count(); ++i) {
        (void)index.PathAt(i);
        find::IndexedEntry entry;
        if (index.EntryAt(i, entry))
            entries.push_back(std::move(entry));
    }
    // Whatever was taken apart is whole: it is searched, and written and read back unchanged.
    for (const char* query : {"a", "ab", "abcde", "x y"})
        (void)find::FindMatches(entries, query, true);
    std::vector<find::IndexedEntry> again;
    if (!find::DecodeIndex(find::EncodeIndex(kRoot, entries), kRoot, again) || Shown(again) != Shown(entries))
        std::abort();
    return 0;
}
