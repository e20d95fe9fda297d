// Per-view state of the Highlighter and the map from view id to control and state.
#pragma once

#include "highlight/highlighter.h"

#include <Qsci/qsciscintillabase.h>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Highlighter {

class KeywordTable;

constexpr int kStyleDefault = QsciScintillaBase::STYLE_DEFAULT;

// What the tokenizer needs to know about one byte value, cached per view.
struct ByteClass {
    const KeywordEntry* entry = nullptr; // the byte's one-character entry, any kind
    bool separator = false;
    bool secondOfCommentMark = false; // some comment mark has this byte second
};

struct ViewState {
    int viewId = 0;
    const KeywordTable* table = nullptr; // whose words; nullptr: the program's table
    int options = 0;
    int lineNumberExtraWidth = 0;
    QString separatorChars;
    int numberStyle = kStyleDefault;
    int foldDelta = 0;
    int foldLevel = 0;
    int pendingStyle = kStyleDefault;

    // Working buffers and caches of the pass, reused so that styling allocates
    // nothing once they have grown.
    std::array<ByteClass, 256> byteClasses{};
    std::uint64_t byteClassesGeneration = 0; // 0: stale
    // The byte lengths of the folding words that begin with a comment
    // character (";{"), longest first; kept with the byte classes.
    std::vector<int> commentMarkLengths;
    std::string key;
    std::string styles;

    bool HasOption(int option) const { return (options & option) != 0; }
};

struct ViewRecord {
    QsciScintillaBase* control = nullptr;
    // The control's one owner. A Qt parent destroyed first takes the control
    // with it, and the record goes then too (AttachView).
    std::unique_ptr<QsciScintillaBase> ownedControl;
    ViewState state;
};

// nullptr when the id names no highlighted view.
ViewRecord* FindView(int viewId);
// Takes the record; the control's destruction removes it again.
void AttachView(std::unique_ptr<ViewRecord> record);
// Removes the record and destroys its control.
void DestroyView(int viewId);
bool ViewIdInUse(int viewId);

// Registers words for the state's view id in table, as AddKeywords does for a view.
void AddWords(KeywordTable& table, const ViewState& state, const QString& words, int style, int flags);

// The entry of a word for this view (FindKeyword without the id look-up).
const KeywordEntry* FindWord(ViewState& state, std::string_view utf8Word);
// The same for a word known to be non-empty and free of surrounding spaces.
const KeywordEntry* FindBareWord(ViewState& state, std::string_view utf8Word);

} // namespace Highlighter
