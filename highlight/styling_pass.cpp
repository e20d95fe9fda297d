// The styling pass: tokenizes each line and hands token styles (and fold levels) to Scintilla.
#include "highlight/styling_pass.h"

#include "highlight/folding.h"
#include "highlight/keyword_table.h"
#include "highlight/scintilla_view.h"

#include <QObject>

namespace Highlighter {

namespace {

using Sci = QsciScintillaBase;

// Five style bits: this Scintilla stores whatever it is given, so the pass
// reduces every style itself and still names the mask it works under.
constexpr int kStyleMask = 31;

StylingMode gMode = StylingMode::Batched;
StylingTap gTap = nullptr;
void* gTapContext = nullptr;

inline bool IsBlank(unsigned char b) { return b == ' ' || b == '\t'; }
inline bool IsLineEnd(unsigned char b) { return b == '\r' || b == '\n'; }

void RefreshByteClasses(ViewState& state)
{
    const std::uint64_t generation = Keywords().Generation();
    if (state.byteClassesGeneration == generation)
        return;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        ByteClass& item = state.byteClasses[static_cast<std::size_t>(value)];
        item.entry = FindWord(state, std::string_view(&byte, 1));
        bool separator = IsLineEnd(static_cast<unsigned char>(value));
        // A byte of UTF-8 text can only equal an ASCII character.
        if (!separator && value < 0x80)
            separator = state.separatorChars.contains(QChar(static_cast<char16_t>(value)));
        if (!separator && item.entry && item.entry->Kind() != Word)
            separator = true;
        item.separator = separator;
    }
    state.byteClassesGeneration = generation;
}

inline NumberScan Scan(const ViewState& state, const unsigned char* text, int count)
{
    int points = 0;
    int digits = 0;
    int n = 0;
    while (n < count) {
        const unsigned char b = text[n];
        if (b == '.') {
            if (points == 1)
                return {};
            points = 1;
        } else if (b >= '0' && b <= '9') {
            ++digits;
        } else if (IsBlank(b) || state.byteClasses[b].separator) {
            break;
        } else {
            return {};
        }
        ++n;
    }
    return {n, digits};
}

// One run of the pass over a view: where the styles go and whether levels are kept.
struct Pass {
    ViewState& state;
    ScintillaView view;
    bool folding;
    bool batched;

    void Apply(int length, int style, const KeywordEntry* entry)
    {
        if (gTap)
            gTap(gTapContext, length, style);
        if (batched)
            state.styles.append(static_cast<std::size_t>(length), static_cast<char>(style & kStyleMask));
        else
            view.SetStyling(length, style & kStyleMask);
        if (folding && entry)
            FoldToken(state, *entry);
    }
};

int StyleWord(Pass& pass, const unsigned char* text, int count, int& style, const KeywordEntry*& foldEntry)
{
    ViewState& state = pass.state;
    const auto& classes = state.byteClasses;
    int n = 1;
    while (n < count && !classes[text[n]].separator && !IsBlank(text[n]))
        ++n;
    const KeywordEntry* after = n < count && classes[text[n]].separator ? classes[text[n]].entry : nullptr;
    const KeywordEntry* own = FindBareWord(state, std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n)));
    foldEntry = own;

    if (state.pendingStyle != kStyleDefault) {
        // The prefix's style wins; the word still counts for folding.
        state.pendingStyle = kStyleDefault;
        return n;
    }
    if (own) {
        style = own->style;
        return n;
    }
    if (classes[text[0]].entry || classes[text[n - 1]].entry)
        return n;

    int extra = 0;
    if (!after) {
        extra = 1;
        while (n + extra < count) {
            const unsigned char b = text[n + extra];
            if (!IsBlank(b)) {
                after = classes[b].separator ? classes[b].entry : nullptr;
                break;
            }
            ++extra;
        }
    }
    if (after && after->Kind() == Suffix) {
        style = after->style;
        return n + extra;
    }
    return n;
}

int StyleToken(Pass& pass, const unsigned char* text, int count)
{
    ViewState& state = pass.state;
    const unsigned char c = text[0];
    int n = 1;
    int style = state.pendingStyle;
    const KeywordEntry* foldEntry = nullptr;

    if (IsBlank(c)) {
        while (n < count && IsBlank(text[n]))
            ++n;
    } else if (const ByteClass& item = state.byteClasses[c]; item.separator) {
        const KeywordEntry* entry = item.entry;
        foldEntry = entry;
        state.pendingStyle = kStyleDefault;
        style = entry ? entry->style : kStyleDefault;
        bool number = false;
        if (c == '.') {
            const NumberScan scan = Scan(state, text, count);
            if (scan.length > 0 && scan.digits > 0) {
                n = scan.length;
                style = state.numberStyle;
                number = true;
            }
        }
        if (!number && count >= 2 && entry) {
            switch (entry->Kind()) {
            case StringDelimiter: {
                const unsigned char closing = static_cast<unsigned char>(entry->closing);
                int depth = 1;
                while (n < count && depth > 0) {
                    const unsigned char b = text[n++];
                    if (b == closing) {
                        --depth;
                    } else if (b == c) {
                        ++depth;
                    } else if (IsLineEnd(b)) {
                        --n;
                        break;
                    }
                }
                break;
            }
            case LineComment:
                n = count;
                while (IsLineEnd(text[n - 1]))
                    --n;
                break;
            case Prefix:
                if (!IsBlank(text[1]))
                    state.pendingStyle = entry->style;
                break;
            default:
                break;
            }
        }
    } else if (const NumberScan scan = Scan(state, text, count); scan.length > 0) {
        state.pendingStyle = kStyleDefault;
        n = scan.length;
        style = state.numberStyle;
    } else {
        n = StyleWord(pass, text, count, style, foldEntry);
    }
    pass.Apply(n, style, foldEntry);
    return n;
}

// While the pass runs, Scintilla keeps its reports of the pass's own style and
// fold-level changes to itself: nothing here reads them, and turning each one
// into a Qt signal costs more than the styling. Text changes stay reported.
class QuietStyleReports {
 public:
    explicit QuietStyleReports(const ScintillaView& view)
        : view_(view), mask_(view.Send(Sci::SCI_GETMODEVENTMASK))
    {
        view_.Send(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_ & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)));
    }
    ~QuietStyleReports() { view_.Send(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_)); }
    QuietStyleReports(const QuietStyleReports&) = delete;
    QuietStyleReports& operator=(const QuietStyleReports&) = delete;

 private:
    const ScintillaView& view_;
    long mask_;
};

void StyleLine(Pass& pass, const unsigned char* text, int count)
{
    while (count > 0) {
        const int n = StyleToken(pass, text, count);
        text += n;
        count -= n;
    }
}

// The length of the line at text, line end included, as SCI_LINELENGTH counts
// it for the line ends this view uses (CR, LF and CR LF), without asking
// Scintilla once per line.
long LineLengthAt(const unsigned char* text, long left)
{
    long n = 0;
    while (n < left) {
        const unsigned char b = text[n++];
        if (b == '\n')
            break;
        if (b == '\r') {
            if (n < left && text[n] == '\n')
                ++n;
            break;
        }
    }
    return n;
}

void OnStyleNeeded(int viewId, const ScintillaView& view, long position)
{
    const long firstLine = view.LineFromPosition(view.EndStyled());
    const long lastLine = view.LineFromPosition(position);
    StyleLines(viewId, static_cast<int>(firstLine), static_cast<int>(lastLine), static_cast<int>(position));
}

}  // namespace

NumberScan ScanNumber(ViewState& state, const unsigned char* text, int count)
{
    RefreshByteClasses(state);
    return Scan(state, text, count);
}

void SetStylingMode(StylingMode mode) { gMode = mode; }
StylingMode CurrentStylingMode() { return gMode; }

void SetStylingTap(StylingTap tap, void* context)
{
    gTap = tap;
    gTapContext = context;
}

void StyleLines(int viewId, int firstLine, int lastLine, int endPosition)
{
    ViewRecord* record = FindView(viewId);
    if (!record)
        return;
    ViewState& state = record->state;
    RefreshByteClasses(state);
    Pass pass{state, ScintillaView(record->control), state.HasOption(Folding), gMode == StylingMode::Batched};
    const ScintillaView& view = pass.view;

    const long lineCount = view.LineCount();
    long first = firstLine < 0 ? 0 : firstLine;
    long last = lastLine == -1 || lastLine >= lineCount ? lineCount - 1 : lastLine;
    if (pass.folding)
        FoldStartOfPass(state, view, first);
    if (first > last)
        return;  // nothing to style; a start past the end would corrupt Scintilla's styled position

    const QuietStyleReports quiet(view);
    const long start = view.PositionFromLine(first);
    const long rangeEnd = last + 1 < lineCount ? view.PositionFromLine(last + 1) : view.TextLength();
    long budget = endPosition - start;
    view.StartStyling(start, kStyleMask);
    // The lines' bytes straight from Scintilla's buffer, which stays put while
    // only styles and levels change; the same bytes that SCI_GETLINE would copy.
    const auto* text = reinterpret_cast<const unsigned char*>(view.RangePointer(start, rangeEnd - start));
    // Lines are measured here only while Scintilla ends them at CR, LF and CR LF alone.
    const bool measureLines = text && view.Send(Sci::SCI_GETLINEENDTYPESACTIVE) == Sci::SC_LINE_END_TYPE_DEFAULT;
    long rangeLeft = rangeEnd - start;
    state.styles.clear();

    for (long line = first; line <= last; ++line) {
        state.foldDelta = 0;
        state.pendingStyle = kStyleDefault;
        const long fullLength = measureLines ? LineLengthAt(text, rangeLeft) : view.LineLength(line);
        rangeLeft -= fullLength;
        long length = fullLength;
        if (endPosition != -1) {
            if (length > budget)
                length = budget;
            budget -= length;
        }
        if (length > 0 && text)
            StyleLine(pass, text, static_cast<int>(length));
        if (text)
            text += fullLength;
        if (pass.folding)
            FoldEndOfLine(state, view, line);
    }
    if (pass.batched && !state.styles.empty())
        view.SetStylingEx(static_cast<long>(state.styles.size()), state.styles.data());
}

void OnNotify(int viewId, const Notification& notification)
{
    ViewRecord* record = FindView(viewId);
    if (!record || (notification.source && notification.source != record->control))
        return;
    const ScintillaView view(record->control);
    switch (notification.code) {
    case SCN_STYLENEEDED:
        OnStyleNeeded(viewId, view, notification.position);
        break;
    case SCN_MODIFIED:
        if (notification.linesAdded != 0)
            UpdateLineNumberMargin(viewId);
        break;
    case SCN_MARGINCLICK:
        FoldOnMarginClick(view, notification.position, notification.margin);
        break;
    case SCN_NEEDSHOWN:
        FoldOnNeedShown(view, notification.position, notification.length);
        break;
    default:
        break;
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
    QObject::connect(control, &Sci::SCN_MODIFIED, control,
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

}  // namespace Highlighter
