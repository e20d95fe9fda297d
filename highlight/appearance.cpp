// Colours, fonts, margins, tabs and text of a highlighted view.
#include "highlight/scintilla_view.h"
#include "highlight/view_state.h"

namespace Highlighter {

namespace {

using Sci = QsciScintillaBase;

// FoldMarkerBack colours all seven fold markers, the connecting pieces included.
constexpr int kFoldMarkersAll[] = {
    Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARKNUM_FOLDER,        Sci::SC_MARKNUM_FOLDERSUB,    Sci::SC_MARKNUM_FOLDERTAIL,
    Sci::SC_MARKNUM_FOLDEREND,  Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARKNUM_FOLDERMIDTAIL};
// The subset drawn at block headers: open, closed, and the nested form of each. FoldMarkerFore
// changes these four and leaves SUB, TAIL and MIDTAIL as they are.
constexpr int kFoldMarkersBoxes[] = {Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARKNUM_FOLDER, Sci::SC_MARKNUM_FOLDEREND,
                                     Sci::SC_MARKNUM_FOLDEROPENMID};

// The returned pointer is the address of storage, so storage must outlive every use of it. For an
// unknown id the result is null, storage stays as it was, and record, if asked for, is set to null
// as well.
const ScintillaView* ViewOf(int viewId, ScintillaView& storage, ViewRecord** record = nullptr)
{
    ViewRecord* found = FindView(viewId);
    if (record)
        *record = found;
    if (!found)
        return nullptr;
    storage = ScintillaView(found->control);
    return &storage;
}

} // namespace

void SetViewOption(int viewId, ViewOption option, int value)
{
    ViewRecord* record = FindView(viewId);
    if (!record)
        return;
    if (option == ReadOnly) {
        ScintillaView(record->control).SetReadOnly(value);
    } else if (option == LineNumberExtraWidth) {
        // A negative or unchanged width ends here, which also spares the margin update.
        if (value < 0 || value == record->state.lineNumberExtraWidth)
            return;
        // UpdateLineNumberMargin gets only the id, so the new width has to be in the state before
        // the call.
        record->state.lineNumberExtraWidth = value;
        UpdateLineNumberMargin(viewId);
    }
}

void SetMarginWidth(int viewId, int margin, int width)
{
    ViewRecord* record = FindView(viewId);
    if (!record)
        return;
    // Negative widths count as 0, which hides the margin: -5 becomes 0.
    if (width < 0)
        width = 0;
    if (margin == 0 && record->state.HasOption(LineNumbers))
        return; // sized by UpdateLineNumberMargin
    ScintillaView(record->control).SetMarginWidth(margin, width);
}

void SetViewColor(int viewId, ColorItem item, int color)
{
    ScintillaView storage(nullptr);
    const ScintillaView* view = ViewOf(viewId, storage);
    if (!view)
        return;
    switch (item) {
    case Background:
        view->StyleSetBack(Sci::STYLE_DEFAULT, color);
        // Copies the default style over every other style, so colours set earlier for single
        // styles, the line numbers among them, are lost. Set Background and Foreground first, then
        // the rest.
        view->StyleClearAll();
        break;
    case Foreground:
        view->StyleSetFore(Sci::STYLE_DEFAULT, color);
        view->StyleClearAll();
        break;
    // The 1 tells Scintilla to use the given colour; with 0 it would ignore it. The fold margin
    // calls below work the same way.
    case SelectionBack: view->Send(Sci::SCI_SETSELBACK, 1, color); break;
    case SelectionFore: view->Send(Sci::SCI_SETSELFORE, 1, color); break;
    case LineNumberBack: view->StyleSetBack(Sci::STYLE_LINENUMBER, color); break;
    case LineNumberFore: view->StyleSetFore(Sci::STYLE_LINENUMBER, color); break;
    case CaretLine:
        // Here -1 is no colour but the request to stop highlighting the caret line.
        if (color == -1) {
            view->Send(Sci::SCI_SETCARETLINEVISIBLE, 0);
        } else {
            view->Send(Sci::SCI_SETCARETLINEBACK, color);
            view->Send(Sci::SCI_SETCARETLINEVISIBLE, 1);
        }
        break;
    case FoldMarginBack: view->Send(Sci::SCI_SETFOLDMARGINCOLOUR, 1, color); break;
    case FoldMarginHighlight: view->Send(Sci::SCI_SETFOLDMARGINHICOLOUR, 1, color); break;
    case FoldMarkerBack:
        for (const int marker : kFoldMarkersAll)
            view->MarkerSetBack(marker, color);
        break;
    case FoldMarkerFore:
        for (const int marker : kFoldMarkersBoxes)
            view->MarkerSetFore(marker, color);
        break;
    default: break;
    }
}

// An empty name, a size of -1 or flags of -1 each leave that part of the style alone. Other flags
// set all three attributes: 0x104 turns bold and underline on and italic off.
void SetStyleFont(int viewId, int style, const QString& name, int size, int flags)
{
    ScintillaView storage(nullptr);
    const ScintillaView* view = ViewOf(viewId, storage);
    if (!view)
        return;
    if (!name.isEmpty())
        view->StyleSetFont(style, name.toLocal8Bit().constData());
    if (size != -1)
        view->StyleSetSize(style, size);
    if (flags != -1) {
        view->StyleSetBold(style, (flags & Bold) ? 1 : 0);
        view->StyleSetItalic(style, (flags & Italic) ? 1 : 0);
        view->StyleSetUnderline(style, (flags & Underline) ? 1 : 0);
    }
    // The font decides how wide the digits are, so the margin is sized again.
    if (style == Sci::STYLE_LINENUMBER)
        UpdateLineNumberMargin(viewId);
}

void SetViewFont(int viewId, const QString& name, int size)
{
    if (!FindView(viewId))
        return;
    SetStyleFont(viewId, Sci::STYLE_DEFAULT, name, size, -1);
    // Spreads the new default font to all styles, and with it resets their own fonts and colours.
    if (ViewRecord* record = FindView(viewId))
        ScintillaView(record->control).StyleClearAll();
    // SetStyleFont was called for STYLE_DEFAULT and so skipped this step, yet the clearing has
    // changed the line number style too.
    UpdateLineNumberMargin(viewId);
}

void SetStyleColors(int viewId, int style, int foreground, int background)
{
    ScintillaView storage(nullptr);
    const ScintillaView* view = ViewOf(viewId, storage);
    if (!view)
        return;
    // For either colour, -1 keeps what the style has.
    if (foreground != -1)
        view->StyleSetFore(style, foreground);
    if (background != -1)
        view->StyleSetBack(style, background);
}

void SetTabs(int viewId, int width, int useSpaces)
{
    ScintillaView storage(nullptr);
    const ScintillaView* view = ViewOf(viewId, storage);
    if (!view)
        return;
    view->Send(Sci::SCI_SETTABWIDTH, width);
    // Scintilla asks the opposite question, whether to use tabs: useSpaces 1 sends 0, and 0 sends
    // 1.
    view->Send(Sci::SCI_SETUSETABS, 1 - useSpaces);
}

void ClearText(int viewId)
{
    ScintillaView storage(nullptr);
    if (const ScintillaView* view = ViewOf(viewId, storage))
        view->ClearAll();
}

void SetText(int viewId, std::string_view utf8)
{
    ScintillaView storage(nullptr);
    const ScintillaView* view = ViewOf(viewId, storage);
    if (!view)
        return;
    const std::string text(utf8); // Scintilla wants the terminating zero byte
    view->SetText(text.c_str());
}

void SetText(int viewId, const std::string& utf8)
{
    ScintillaView storage(nullptr);
    // A std::string already ends in a zero byte, so its buffer is passed on directly.
    if (const ScintillaView* view = ViewOf(viewId, storage))
        view->SetText(utf8.c_str());
}

void SetText(int viewId, const QString& text)
{
    // Checked first so that an unknown id does not cost a conversion of the whole text.
    if (!FindView(viewId))
        return;
    const QByteArray utf8 = text.toUtf8();
    // The explicit string_view selects the overload that makes its own terminated copy; utf8 lives
    // until that call returns.
    SetText(viewId, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace Highlighter
