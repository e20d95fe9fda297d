// Found text in a preview: a Scintilla indicator in the IDE's selection colour.
#include "viewer/found_text.h"

#include "highlight/highlighter.h"
#include "viewer/code_viewer.h"

#include <Qsci/qsciscintillabase.h>
#include <algorithm>
#include <cstdint>

namespace {

using Sci = QsciScintillaBase;

// The first of the indicators that lexers leave to their containers.
constexpr int kFoundIndicator = Sci::INDIC_CONTAINER;
// Lines kept above the found one, so that it is not the window's first.
constexpr long kContextLines = 2;

} // namespace

// The mark is styled and the old one cleared before anything can fail, so a false return with a
// live view leaves it without a mark and unscrolled.
bool ShowFoundText(const CodeViewer& viewer, std::string_view utf8Term, int line)
{
    Sci* view = Highlighter::ViewControl(viewer.ViewId);
    if (view == nullptr)
        return false;
    const long length = view->SendScintilla(Sci::SCI_GETLENGTH);
    view->SendScintilla(Sci::SCI_INDICSETSTYLE, kFoundIndicator, Sci::INDIC_STRAIGHTBOX);
    view->SendScintilla(Sci::SCI_INDICSETFORE, kFoundIndicator, static_cast<long>(viewer.SelectionColor));
    view->SendScintilla(Sci::SCI_INDICSETALPHA, kFoundIndicator, 160l);
    view->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, kFoundIndicator, 255l);
    view->SendScintilla(Sci::SCI_INDICSETUNDER, kFoundIndicator, 1l);
    // Clearing and filling both act on the current indicator, so it has to be chosen before
    // either.
    view->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kFoundIndicator);
    view->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0ul, length);
    if (utf8Term.empty())
        return false;

    // Any negative line searches from the top. Scintilla answers -1 for a line past the end of the
    // document, which ends the search below.
    const long from = line < 0 ? 0 : view->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (from < 0)
        return false;
    // Scintilla folds case over all of Unicode for UTF-8 text.
    view->SendScintilla(Sci::SCI_SETSEARCHFLAGS, 0ul);
    view->SendScintilla(Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    view->SendScintilla(Sci::SCI_SETTARGETEND, static_cast<unsigned long>(length));
    const long at =
        view->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(utf8Term.size()), utf8Term.data());
    if (at < 0)
        return false;
    // A successful search moves the target onto the match. Its end is read back rather than
    // computed from the term's size, since text equal but for case can differ in bytes.
    const long end = view->SendScintilla(Sci::SCI_GETTARGETEND);
    view->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(at), end - at);

    const long found = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
    view->SendScintilla(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(found));
    const long shown = view->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(found));
    view->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0l, shown - kContextLines)));
    return true;
}

int FoundTextLine(const CodeViewer& viewer)
{
    Sci* view = Highlighter::ViewControl(viewer.ViewId);
    if (view == nullptr)
        return -1;
    const long length = view->SendScintilla(Sci::SCI_GETLENGTH);
    // Steps from run to run instead of byte by byte: with a mark at 500 to 510, position goes from
    // 0 straight to 500.
    for (long position = 0; position < length;) {
        if (view->SendScintilla(Sci::SCI_INDICATORVALUEAT, kFoundIndicator, position) != 0)
            return static_cast<int>(
                view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
        const long next = view->SendScintilla(Sci::SCI_INDICATOREND, kFoundIndicator, position);
        // Without progress there is no further run, and going on would loop forever.
        if (next <= position)
            break;
        position = next;
    }
    return -1;
}
