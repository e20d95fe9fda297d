// The map from view id to control and ViewState, and word look-up for one view.
#include "highlight/view_state.h"

#include "highlight/keyword_table.h"

#include <QObject>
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

const KeywordEntry* FindBareWord(ViewState& state, std::string_view utf8Word)
{
    const bool foldCase = !state.HasOption(CaseSensitive);
    const std::int32_t id = state.viewId;
    // Most words are short and ASCII: their key is built on the stack.
    constexpr std::size_t kShortWord = 60;
    if (utf8Word.size() <= kShortWord) {
        char key[sizeof id + kShortWord];
        std::memcpy(key, &id, sizeof id);
        char* out = key + sizeof id;
        bool ascii = true;
        for (std::size_t i = 0; i < utf8Word.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(utf8Word[i]);
            if (b >= 0x80 && foldCase) {
                ascii = false;
                break;
            }
            out[i] = static_cast<char>(foldCase && b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
        }
        if (ascii)
            return TableOf(state).Find(std::string_view(key, sizeof id + utf8Word.size()));
    }
    std::string& key = state.key;
    KeywordTable::StartKey(key, id);
    if (foldCase)
        AppendLowerUtf8(utf8Word, key);
    else
        key.append(utf8Word);
    return TableOf(state).Find(key);
}

} // namespace Highlighter
