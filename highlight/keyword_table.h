// The program's one table of registered words and characters, keyed by (word, view id).
#pragma once

#include "highlight/highlighter.h"
#include "highlight/view_state.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Highlighter {

class KeywordTable {
public:
    explicit KeywordTable(std::size_t buckets);

    // Keys are the view id's four bytes followed by the word as stored (already
    // lower-cased for a case-insensitive view); StartKey writes the id part.
    static void StartKey(std::string& key, int viewId)
    {
        const std::int32_t id = viewId;
        key.resize(sizeof id);
        std::memcpy(key.data(), &id, sizeof id);
    }
    static std::uint64_t Hash(std::string_view key);

    // Hash of a key held as its eight-byte chunks, the last one zero-padded,
    // the way a caller that builds the key in registers holds it.
    struct ChunkHash {
        static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        explicit ChunkHash(std::size_t keySize) : h(keySize * kMultiplier) {}
        void Add(std::uint64_t chunk)
        {
            h = (h ^ chunk) * kMultiplier;
            h ^= h >> 32;
        }
        std::uint64_t Value() const
        {
            const std::uint64_t last = h * kMultiplier;
            return last ^ (last >> 29);
        }
        std::uint64_t h;
    };

    void Set(std::string_view key, const KeywordEntry& entry);
    const KeywordEntry* Find(std::string_view key) const { return Find(key, Hash(key)); }
    // With the key's hash already known.
    const KeywordEntry* Find(std::string_view key, std::uint64_t hash) const
    {
        // Linear probing in a power-of-two table that is never more than half full.
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.used)
                return nullptr;
            if (slot.hash == hash && slot.key.size() == key.size()
                && std::memcmp(slot.key.data(), key.data(), key.size()) == 0)
                return &slot.entry;
        }
    }
    void RemoveView(int viewId);

    // Calls visit(key, entry) for every registered word, in no particular order.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const Slot& slot : slots_)
            if (slot.used)
                visit(std::string_view(slot.key), slot.entry);
    }

    // Changes with every Set and RemoveView: entry pointers handed out before
    // are stale then.
    std::uint64_t Generation() const { return generation_; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string key;
        KeywordEntry entry;
        bool used = false;
    };
    void Insert(Slot&& slot);
    void Grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::uint64_t generation_ = 1;
};

namespace detail {
extern std::unique_ptr<KeywordTable> keywordTable;
void MakeKeywordTable();
} // namespace detail

// The table made by CreateKeywordTable; made on first use if start-up skipped it.
inline KeywordTable& Keywords()
{
    if (!detail::keywordTable)
        detail::MakeKeywordTable();
    return *detail::keywordTable;
}

inline const KeywordTable& TableOf(const ViewState& state)
{
    return state.table ? *state.table : Keywords();
}

} // namespace Highlighter
