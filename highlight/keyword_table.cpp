// Keyword table storage and the lower-casing shared by registration and lookup.
#include "highlight/keyword_table.h"

#include <QChar>
#include <cstring>
#include <memory>

namespace Highlighter {

namespace {

void AppendCodePoint(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one well-formed UTF-8 sequence at text[i]; returns its length, or 0
// when the bytes there are not one (overlong, surrogate, truncated, stray).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, value = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, value = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, value = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (b & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    c = value;
    return length;
}

}  // namespace

void AppendLowerUtf8(std::string_view text, std::string& out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b));
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, i, c);
        if (length == 0) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // QString::toLower maps capital I with dot above to two characters; the
        // per-character mapping alone would give a plain i.
        if (c == 0x130) {
            out.push_back('i');
            AppendCodePoint(0x307, out);
        } else {
            AppendCodePoint(QChar::toLower(c), out);
        }
        i += length;
    }
}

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
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = key.size() * kMultiplier;
    const char* p = key.data();
    std::size_t left = key.size();
    while (left >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * kMultiplier;
        h ^= h >> 32;
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, left);
        h = (h ^ chunk) * kMultiplier;
        h ^= h >> 32;
    }
    h *= kMultiplier;
    return h ^ (h >> 29);
}

void KeywordTable::Insert(Slot&& slot)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
    while (slots_[i].used)
        i = (i + 1) & mask;
    slots_[i] = std::move(slot);
    ++count_;
}

void KeywordTable::Grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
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
    if (!keywordTable)
        keywordTable = std::make_unique<KeywordTable>(512);
}

}  // namespace detail

void CreateKeywordTable() { detail::MakeKeywordTable(); }

}  // namespace Highlighter
