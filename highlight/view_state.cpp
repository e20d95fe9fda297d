// The map from view id to control and ViewState, and word look-up for one view.
#include "highlight/view_state.h"

#include "highlight/keyword_table.h"
#include "text/case_folding.h"

#include <QObject>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace Highlighter {

namespace {

using ViewMap = std::unordered_map<int, std::unique_ptr<ViewRecord>>;

// Views still alive when the program ends go with the process: a control
// can be deleted only while the application object exists, and deleting one
// now would have its destroyed hook reach into this registry as it goes.
struct ViewRegistry {
    ViewMap views;
    ~ViewRegistry()
    {
        for (auto& item : views)
            (void)item.second->ownedControl.release();
    }
};

ViewMap& Views()
{
    static ViewRegistry registry;
    return registry.views;
}

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

ViewRecord* FindView(int viewId)
{
    auto& views = Views();
    const auto found = views.find(viewId);
    return found == views.end() ? nullptr : found->second.get();
}

bool ViewIdInUse(int viewId)
{
    return Views().count(viewId) != 0;
}

void AttachView(std::unique_ptr<ViewRecord> record)
{
    const int viewId = record->state.viewId;
    QsciScintillaBase* control = record->control;
    // A control that its Qt parent destroys takes its state with it.
    QObject::connect(control, &QObject::destroyed, [viewId, control] {
        auto& views = Views();
        const auto found = views.find(viewId);
        if (found == views.end() || found->second->control != control)
            return;
        (void)found->second->ownedControl.release(); // already being destroyed
        views.erase(found);
    });
    Views()[viewId] = std::move(record);
}

void DestroyView(int viewId)
{
    auto& views = Views();
    const auto found = views.find(viewId);
    if (found == views.end())
        return;
    std::unique_ptr<ViewRecord> record = std::move(found->second);
    views.erase(found);
    record->ownedControl.reset();
}

const KeywordEntry* FindWord(ViewState& state, std::string_view utf8Word)
{
    utf8Word = TrimSpaces(utf8Word);
    return utf8Word.empty() ? nullptr : FindBareWord(state, utf8Word);
}

namespace {

std::uint64_t Load(const char* p, std::size_t size)
{
    std::uint64_t value = 0;
    std::memcpy(&value, p, size);
    return value;
}

// Up to eight bytes at p as a zero-padded little-endian word, read only with
// loads of fixed size that stay within them.
std::uint64_t LoadUpTo8(const char* p, std::size_t size)
{
    if (size >= 8)
        return Load(p, 8);
    if (size >= 4)
        return Load(p, 4) | (Load(p + size - 4, 4) >> (8 * (8 - size)) << 32);
    if (size == 0)
        return 0;
    return Load(p, 1) | Load(p + size / 2, 1) << (8 * (size / 2)) | Load(p + size - 1, 1) << (8 * (size - 1));
}

// The key's bytes are the id's and then the word's: the first chunk is the id
// in its low half.
static_assert(std::endian::native == std::endian::little);

} // namespace

const KeywordEntry* FindBareWord(ViewState& state, std::string_view utf8Word)
{
    const bool foldCase = !state.HasOption(CaseSensitive);
    const std::int32_t id = state.viewId;
    // Most words are short and ASCII: their key is built in registers, eight
    // bytes at a time, and hashed there. Built a byte at a time in memory and
    // then read back as words, it kept the processor waiting on every look-up.
    constexpr std::size_t kShortWord = 60;
    if (utf8Word.size() <= kShortWord) {
        constexpr std::size_t kIdSize = sizeof id;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        std::uint64_t chunks[(kIdSize + kShortWord + 7) / 8];
        const std::size_t keySize = kIdSize + utf8Word.size();
        KeywordTable::ChunkHash hash(keySize);
        const char* word = utf8Word.data();
        std::uint64_t seen = 0; // the top bits of every byte of the word
        std::size_t count = 0;
        // Key chunk n holds the word's bytes from 8 n - 4 on.
        for (std::size_t at = 0; at < keySize; at += 8) {
            const std::size_t from = at == 0 ? 0 : at - kIdSize;
            const std::size_t take = std::min<std::size_t>(at == 0 ? 8 - kIdSize : 8, utf8Word.size() - from);
            std::uint64_t bytes = LoadUpTo8(word + from, take);
            seen |= bytes;
            if (foldCase)
                bytes = text::LowerAscii8(bytes & ~kHighBits);
            const std::uint64_t chunk = at == 0 ? static_cast<std::uint32_t>(id) | (bytes << (8 * kIdSize)) : bytes;
            hash.Add(chunk);
            chunks[count++] = chunk;
        }
        if (!foldCase || (seen & kHighBits) == 0)
            return TableOf(state).Find(std::string_view(reinterpret_cast<const char*>(chunks), keySize), hash.Value());
    }
    std::string& key = state.key;
    KeywordTable::StartKey(key, id);
    if (foldCase)
        text::AppendLowerUtf8(utf8Word, key);
    else
        key.append(utf8Word);
    return TableOf(state).Find(key);
}

} // namespace Highlighter
