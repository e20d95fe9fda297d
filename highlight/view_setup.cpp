// Creating and freeing highlighted views, keyword registration and the tokenizer settings.
#include "highlight/keyword_table.h"
#include "highlight/scintilla_view.h"
#include "highlight/styling_pass.h"
#include "highlight/view_state.h"
#include "text/case_folding.h"
#include "text/encoding.h"

#include <QFrame>
#include <new>

namespace Highlighter {

namespace {

using Sci = QsciScintillaBase;

// Builds Scintilla controls with their ViewRecords and feeds the keyword table and settings that
// the tokenizer reads. CreateView fills a record, configures the control and hands both to the
// registry behind FindView. The calls that add or look up words, change settings or return the
// control find the record there by view id, and an unknown id makes them do nothing or give
// nullptr. Changed words or settings end in StyleLines, so that text already shown follows them.
constexpr int kMarginSymbols = 1;
constexpr long kNoColour = -1;

struct FoldMarker {
    int marker;
    int symbol;
    long foreground; // kNoColour: not set
    long background;
};

constexpr FoldMarker kFoldMarkers[] = {
    {Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARK_BOXMINUS, 0xFFFFFF, 0x000000},
    {Sci::SC_MARKNUM_FOLDER, Sci::SC_MARK_BOXPLUS, 0xFFFFFF, 0x000000},
    {Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARK_VLINE, kNoColour, 0x000000},
    {Sci::SC_MARKNUM_FOLDERTAIL, Sci::SC_MARK_LCORNER, kNoColour, 0x000000},
    {Sci::SC_MARKNUM_FOLDEREND, Sci::SC_MARK_BOXPLUSCONNECTED, 0xFFFFFF, 0x000000},
    {Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARK_BOXMINUSCONNECTED, 0xFFFFFF, 0x000000},
    {Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARK_TCORNER, kNoColour, 0x000000},
};

void SendSetUp(const ScintillaView& view)
{
    view.Send(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    view.Send(Sci::SCI_SETLEXER, Sci::SCLEX_CONTAINER);
    view.SetMarginWidth(kMarginSymbols, 0);
    view.SetMarginSensitive(FoldMargin, 1);
    view.SetMarginMask(FoldMargin, static_cast<long>(Sci::SC_MASK_FOLDERS));
    for (const FoldMarker& m : kFoldMarkers) {
        view.MarkerDefine(m.marker, m.symbol);
        if (m.foreground != kNoColour)
            view.MarkerSetFore(m.marker, m.foreground);
        view.MarkerSetBack(m.marker, m.background);
    }
    // Copies the default style into all the others, so a style set before this would be lost.
    view.StyleClearAll();
}

// Takes the lowest free number from 65536 up, so a freed number can come back.
int ChooseFreeId()
{
    // Far above the fixed control numbers of the program.
    int id = 0x10000;
    while (ViewIdInUse(id))
        ++id;
    return id;
}

// Strips only U+0020, the character AddWords splits at; a tab stays part of its word.
QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// The key character and closing character of a field, or false when the field
// does not fit its kind. Characters of non-Word kinds are compared with single
// bytes of the text, so only ASCII characters can ever be found.
bool AcceptField(std::string_view field, int kind, std::string_view& key, char& closing)
{
    closing = 0;
    if (kind == Word) {
        key = field;
        return true;
    }
    // Sizes are in bytes, so a single é, two bytes in UTF-8, would pass as a delimiter pair; the
    // ASCII test rejects it.
    const std::size_t wanted = kind == StringDelimiter ? 2 : 1;
    if (field.size() != wanted || !text::IsAscii(field))
        return false;
    key = field.substr(0, 1);
    if (kind == StringDelimiter)
        closing = field[1];
    return true;
}

} // namespace

// Returns 0 on failure, the chosen id when AnyViewId was asked for, and otherwise 1 rather than
// the id.
int CreateView(int viewId, QWidget* parent, int x, int y, int width, int height, int options)
{
    auto record = std::unique_ptr<ViewRecord>(new (std::nothrow) ViewRecord);
    if (!record)
        return 0;
    const bool chooseId = viewId == AnyViewId;
    if (chooseId)
        viewId = ChooseFreeId();
    else if (ViewIdInUse(viewId))
        DestroyView(viewId); // a new control under a used number replaces the old one

    auto* control = new (std::nothrow) QsciScintillaBase(parent);
    if (!control)
        return 0;
    record->ownedControl.reset(control);
    record->control = control;
    control->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    control->setGeometry(x, y, width, height);
    ConnectNotifications(viewId, control);
    control->show();

    ViewState& state = record->state;
    state.viewId = viewId;
    state.options = options;
    state.separatorChars.clear();
    state.numberStyle = kStyleDefault;
    state.lineNumberExtraWidth = 0;

    SendSetUp(ScintillaView(control));
    // AttachView reads the id from the state, so the state must be filled by now, and
    // UpdateLineNumberMargin finds the view only once it is attached.
    AttachView(std::move(record));
    UpdateLineNumberMargin(viewId);
    return chooseId ? viewId : 1;
}

void FreeView(int viewId)
{
    // DestroyView leaves the id's words in the keyword table, so without this a later view under
    // the same number would find them.
    Keywords().RemoveView(viewId);
    DestroyView(viewId);
}

void AddWords(KeywordTable& table, const ViewState& state, const QString& words, int style, int flags)
{
    const QString trimmed = TrimSpaces(words);
    if (trimmed.isEmpty())
        return;
    const int viewId = state.viewId;
    const QByteArray utf8 = trimmed.toUtf8();
    std::string list;
    // The whole list is folded once here and FindBareWord folds the word it looks up, so both
    // sides meet in lower case; case-sensitive views keep both as written.
    if (state.HasOption(CaseSensitive))
        list.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    else
        text::AppendLowerUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), list);

    const int kind = flags & KindMask;
    std::string key;
    std::string_view rest = list;
    // For "begin end" the first round finds the space at 5 and takes "begin"; the second finds
    // none, takes "end" as the rest of the list and stops.
    while (true) {
        const std::size_t space = rest.find(' ');
        const std::string_view field = rest.substr(0, space);
        std::string_view word;
        char closing = 0;
        if (AcceptField(field, kind, word, closing)) {
            KeywordTable::StartKey(key, viewId);
            key.append(word);
            table.Set(key, KeywordEntry{viewId, style, flags, closing});
        }
        if (space == std::string_view::npos)
            break;
        rest.remove_prefix(space + 1);
    }
}

void AddKeywords(int viewId, const QString& words, int style, int flags)
{
    ViewRecord* record = FindView(viewId);
    if (!record || TrimSpaces(words).isEmpty())
        return;
    AddWords(Keywords(), record->state, words, style, flags);
    StyleLines(viewId, 0, -1, -1);
}

const KeywordEntry* FindKeyword(int viewId, std::string_view utf8Word)
{
    ViewRecord* record = FindView(viewId);
    return record ? FindWord(record->state, utf8Word) : nullptr;
}

void SetLexerOption(int viewId, LexerOption option, const QString& text)
{
    ViewRecord* record = FindView(viewId);
    if (!record || option != SeparatorChars || text == record->state.separatorChars)
        return;
    record->state.separatorChars = text;
    // The byte classes cache which bytes are separators; they must be marked stale before the
    // restyling reads them.
    record->state.byteClassesGeneration = 0;
    StyleLines(viewId, 0, -1, -1);
}

void SetLexerOption(int viewId, LexerOption option, int value)
{
    ViewRecord* record = FindView(viewId);
    if (!record || option != NumberStyle || value == record->state.numberStyle)
        return;
    record->state.numberStyle = value;
    StyleLines(viewId, 0, -1, -1);
}

// Sizes the margin by digit count: 1234 lines take three divisions, so digits is 4 and the width
// of "9999" is measured, plus the view's extra width and 10 pixels.
void UpdateLineNumberMargin(int viewId)
{
    ViewRecord* record = FindView(viewId);
    if (!record || !record->state.HasOption(LineNumbers))
        return;
    const ScintillaView view(record->control);
    long lines = view.LineCount();
    int digits = 1;
    while (lines >= 10) {
        lines /= 10;
        ++digits;
    }
    const std::string nines(static_cast<std::size_t>(digits), '9');
    const long width = view.TextWidth(Sci::STYLE_LINENUMBER, nines.c_str());
    view.SetMarginWidth(0, width + record->state.lineNumberExtraWidth + 10);
}

QsciScintillaBase* ViewControl(int viewId)
{
    // The record keeps ownership; the pointer is good only until the view is destroyed.
    ViewRecord* record = FindView(viewId);
    return record ? record->control : nullptr;
}

} // namespace Highlighter
