// The styling pass over a control: the tokenizer with Scintilla as its sink, and the control's notifications.
#include "highlight/styling_pass.h"

#include "highlight/folding.h"
#include "highlight/scintilla_view.h"
#include "highlight/tokenizer.h"

#include <QObject>
#include <limits>

namespace Highlighter {

namespace {

using Sci = QsciScintillaBase;

// Five style bits: this Scintilla stores whatever it is given, so the pass
// reduces every style itself and still names the mask it works under.
constexpr int kStyleMask = 31;

// The sink of a pass over a control: styles are collected and sent with one
// SCI_SETSTYLINGEX at the end, fold levels are set line by line.
struct ControlSink {
    std::string& styles;
    const ScintillaView& view;

    void Token(const Highlighter::Token& token)
    {
        styles.append(static_cast<std::size_t>(token.length), static_cast<char>(token.style & kStyleMask));
    }
    void FoldLevel(long line, int level) { view.SetFoldLevel(line, level); }
};

// While the pass runs, Scintilla keeps its reports of the pass's own style and
// fold-level changes to itself: nothing here reads them, and turning each one
// into a Qt signal costs more than the styling. Text changes stay reported.
class QuietStyleReports {
public:
    explicit QuietStyleReports(const ScintillaView& view) : view_(view), mask_(view.Send(Sci::SCI_GETMODEVENTMASK))
    {
        view_.Send(Sci::SCI_SETMODEVENTMASK,
                   static_cast<unsigned long>(mask_ & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)));
    }
    ~QuietStyleReports() { view_.Send(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_)); }
    QuietStyleReports(const QuietStyleReports&) = delete;
    QuietStyleReports& operator=(const QuietStyleReports&) = delete;

private:
    const ScintillaView& view_;
    long mask_;
};

void OnStyleNeeded(int viewId, const ScintillaView& view, long position)
{
    const long firstLine = view.LineFromPosition(view.EndStyled());
    const long lastLine = view.LineFromPosition(position);
    StyleLines(viewId, static_cast<int>(firstLine), static_cast<int>(lastLine), static_cast<int>(position));
}

} // namespace

void StyleLines(int viewId, int firstLine, int lastLine, int endPosition)
{
    ViewRecord* record = FindView(viewId);
    if (!record)
        return;
    ViewState& state = record->state;
    RefreshByteClasses(state);
    const ScintillaView view(record->control);
    const bool folding = state.HasOption(Folding);

    const long lineCount = view.LineCount();
    long first = firstLine < 0 ? 0 : firstLine;
    long last = lastLine == -1 || lastLine >= lineCount ? lineCount - 1 : lastLine;
    if (folding)
        FoldStartOfPass(state, view, first);
    if (first > last)
        return; // nothing to style; a start past the end would corrupt Scintilla's styled position

    const QuietStyleReports quiet(view);
    const long start = view.PositionFromLine(first);
    const long rangeEnd = last + 1 < lineCount ? view.PositionFromLine(last + 1) : view.TextLength();
    view.StartStyling(start, kStyleMask);
    // The lines' bytes straight from Scintilla's buffer, which stays put while
    // only styles and levels change; the same bytes that SCI_GETLINE would copy.
    const auto* text = reinterpret_cast<const unsigned char*>(view.RangePointer(start, rangeEnd - start));
    // Lines are measured here only while Scintilla ends them at CR, LF and CR LF alone.
    const bool measureLines = text && view.Send(Sci::SCI_GETLINEENDTYPESACTIVE) == Sci::SC_LINE_END_TYPE_DEFAULT;
    state.styles.clear();
    ControlSink sink{state.styles, view};
    const auto lineLength = [&view, measureLines](long line, const unsigned char* at, long left) {
        return measureLines ? LineLengthAt(at, left) : view.LineLength(line);
    };
    const long budget = endPosition == -1 ? std::numeric_limits<long>::max() : endPosition - start;
    ScanLines(state, text, rangeEnd - start, first, last, budget, lineLength, sink);
    if (!state.styles.empty())
        view.SetStylingEx(static_cast<long>(state.styles.size()), state.styles.data());
}

void OnNotify(int viewId, const Notification& notification)
{
    ViewRecord* record = FindView(viewId);
    if (!record || (notification.source && notification.source != record->control))
        return;
    const ScintillaView view(record->control);
    switch (notification.code) {
    case SCN_STYLENEEDED: OnStyleNeeded(viewId, view, notification.position); break;
    case SCN_MODIFIED:
        if (notification.linesAdded != 0)
            UpdateLineNumberMargin(viewId);
        break;
    case SCN_MARGINCLICK: FoldOnMarginClick(view, notification.position, notification.margin); break;
    case SCN_NEEDSHOWN: FoldOnNeedShown(view, notification.position, notification.length); break;
    default: break;
    }
}

void ConnectNotifications(int viewId, QsciScintillaBase* control)
{
    QObject::connect(control, &Sci::SCN_STYLENEEDED, control, [viewId, control](int position) {
        Notification n;
        n.code = SCN_STYLENEEDED;
        n.position = position;
        n.source = control;
        OnNotify(viewId, n);
    });
    QObject::connect(
        control, &Sci::SCN_MODIFIED, control,
        [viewId, control](int position, int, const char*, int length, int linesAdded, int, int, int, int, int) {
            Notification n;
            n.code = SCN_MODIFIED;
            n.position = position;
            n.length = length;
            n.linesAdded = linesAdded;
            n.source = control;
            OnNotify(viewId, n);
        });
    QObject::connect(control, &Sci::SCN_MARGINCLICK, control, [viewId, control](int position, int, int margin) {
        Notification n;
        n.code = SCN_MARGINCLICK;
        n.position = position;
        n.margin = margin;
        n.source = control;
        OnNotify(viewId, n);
    });
    QObject::connect(control, &Sci::SCN_NEEDSHOWN, control, [viewId, control](int position, int length) {
        Notification n;
        n.code = SCN_NEEDSHOWN;
        n.position = position;
        n.length = length;
        n.source = control;
        OnNotify(viewId, n);
    });
}

} // namespace Highlighter
