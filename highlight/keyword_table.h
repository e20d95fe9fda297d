// The program's one table of registered words and characters, keyed by (word, view id).
#pragma once

#include "highlight/highlighter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Highlighter {

// Appends the lower-case form of UTF-8 text to out: full Unicode lower-casing,
// the same result as QString::toLower. Bytes that are not valid UTF-8 pass
// through unchanged, so they can never match a registered word.
void AppendLowerUtf8(std::string_view text, std::string& out);

class KeywordTable {
 public:
    explicit KeywordTable(std::size_t buckets);

    // Keys are the view id's four bytes followed by the word as stored (already
    // lower-cased for a case-insensitive view); StartKey writes the id part.
    static void StartKey(std::string& key, int viewId);

    void Set(std::string_view key, const KeywordEntry& entry);
    const KeywordEntry* Find(std::string_view key) const
    {
        const auto found = entries_.find(key);
        return found == entries_.end() ? nullptr : &found->second;
    }
    void RemoveView(int viewId);

    // Changes with every Set and RemoveView, so views can tell when cached
    // entry pointers went stale.
    std::uint64_t Generation() const { return generation_; }

 private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept;
    };
    std::unordered_map<std::string, KeywordEntry, KeyHash, std::equal_to<>> entries_;
    std::uint64_t generation_ = 1;
};

// The table made by CreateKeywordTable; made on first use if start-up skipped it.
KeywordTable& Keywords();

}  // namespace Highlighter
