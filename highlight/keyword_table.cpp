// Keyword table storage and the lower-casing shared by registration and lookup.
#include "highlight/keyword_table.h"

#include <QChar>
#include <cstring>
#include <memory>

namespace Highlighter {

namespace {

std::unique_ptr<KeywordTable>& TableSlot()
{
    static std::unique_ptr<KeywordTable> table;
    return table;
}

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

KeywordTable::KeywordTable(std::size_t buckets) { entries_.rehash(buckets); }

void KeywordTable::StartKey(std::string& key, int viewId)
{
    key.resize(sizeof(std::int32_t));
    const std::int32_t id = viewId;
    std::memcpy(key.data(), &id, sizeof id);
}

std::size_t KeywordTable::KeyHash::operator()(std::string_view key) const noexcept
{
    // FNV-1a: keys are short, and this beats the library's general hash on them.
    std::uint64_t h = 1469598103934665603ull;
    for (const char ch : key) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
}

void KeywordTable::Set(std::string_view key, const KeywordEntry& entry)
{
    const auto found = entries_.find(key);
    if (found != entries_.end())
        found->second = entry;
    else
        entries_.emplace(std::string(key), entry);
    ++generation_;
}

void KeywordTable::RemoveView(int viewId)
{
    std::erase_if(entries_, [viewId](const auto& item) { return item.second.viewId == viewId; });
    ++generation_;
}

KeywordTable& Keywords()
{
    auto& table = TableSlot();
    if (!table)
        table = std::make_unique<KeywordTable>(512);
    return *table;
}

void CreateKeywordTable()
{
    auto& table = TableSlot();
    if (!table)
        table = std::make_unique<KeywordTable>(512);
}

}  // namespace Highlighter
