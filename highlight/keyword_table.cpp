// Keyword table storage.
#include "highlight/keyword_table.h"

#include <cstring>
#include <memory>

namespace Highlighter {

// Rounds up to a power of two, at least 16, because the probing replaces a modulo with the mask
// size - 1. A request for 100 gives 128 slots; 512 stays 512.
KeywordTable::KeywordTable(std::size_t buckets)
{
    std::size_t size = 16;
    while (size < buckets)
        size *= 2;
    slots_.resize(size);
}

std::uint64_t KeywordTable::Hash(std::string_view key)
{
    // Eight bytes at a time: keys are short and looked up once per token.
    ChunkHash hash(key.size());
    const char* p = key.data();
    std::size_t left = key.size();
    while (left >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        hash.Add(chunk);
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        // Zeroed first, so the bytes past a short tail are the same each time and equal keys hash
        // equally.
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, left);
        hash.Add(chunk);
    }
    return hash.Value();
}

void KeywordTable::Insert(Slot&& slot)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
    // Steps to the next slot, wrapping at the end. This ends only if a slot is free, and it does
    // not look for an equal key; Set takes care of both.
    while (slots_[i].used)
        i = (i + 1) & mask;
    slots_[i] = std::move(slot);
    ++count_;
}

void KeywordTable::Grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    // Insert counts each entry again as it moves over.
    count_ = 0;
    for (Slot& slot : old)
        if (slot.used)
            Insert(std::move(slot));
}

void KeywordTable::Set(std::string_view key, const KeywordEntry& entry)
{
    ++generation_;
    const std::uint64_t hash = Hash(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask; slots_[i].used; i = (i + 1) & mask) {
        if (slots_[i].hash == hash && slots_[i].key == key) {
            slots_[i].entry = entry;
            return;
        }
    }
    // Keeps the table at most half full: with 16 slots the eighth key still fits, the ninth
    // doubles them to 32. Growing moves the entries, so pointers to them go stale.
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    Insert(Slot{hash, std::string(key), entry, true});
}

void KeywordTable::RemoveView(int viewId)
{
    ++generation_;
    // Open addressing cannot simply blank a slot; put the survivors back instead.
    std::vector<Slot> old(slots_.size());
    old.swap(slots_);
    count_ = 0;
    for (Slot& slot : old)
        if (slot.used && slot.entry.viewId != viewId)
            Insert(std::move(slot));
}

namespace detail {

std::unique_ptr<KeywordTable> keywordTable;

void MakeKeywordTable()
{
    // A second call keeps the existing table and its words.
    if (!keywordTable)
        keywordTable = std::make_unique<KeywordTable>(512);
}

} // namespace detail

void CreateKeywordTable()
{
    detail::MakeKeywordTable();
}

} // namespace Highlighter
