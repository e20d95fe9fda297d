// What assistive tools read of a preview: its text, caret and selection, with every offset checked.
#include "viewer/preview_accessibility.h"

#include "highlight/scintilla_view.h"

#include <Qsci/qsciscintillabase.h>

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Offsets are UTF-16 code units, as in Qt's own text widgets and in the
// interface's default word and line boundaries, which read text() as a
// QString. Every offset from outside is clamped to the text before it
// becomes a document position.
class PreviewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PreviewAccessible(Sci* control) : QAccessibleWidget(control, QAccessible::EditableText), control_(control)
    {
        // Scintilla then keeps each line's start in UTF-16 code units, so an
        // offset costs one line instead of the text before it (125 ms for
        // the count of a 15 MB preview without). Made only once a screen
        // reader asks, and kept while the preview lives, which is until
        // Quillbox ends.
        View().Send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = View().Send(Sci::SCI_GETREADONLY) != 0;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        *startOffset = OffsetOf(View().Send(Sci::SCI_GETSELECTIONSTART));
        *endOffset = OffsetOf(View().Send(Sci::SCI_GETSELECTIONEND));
    }
    int selectionCount() const override { return View().Send(Sci::SCI_GETSELECTIONEMPTY) != 0 ? 0 : 1; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            View().Send(Sci::SCI_SETEMPTYSELECTION, View().Send(Sci::SCI_GETCURRENTPOS));
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            View().Send(Sci::SCI_SETSEL, PositionOf(startOffset), PositionOf(endOffset));
    }

    int cursorPosition() const override { return OffsetOf(View().Send(Sci::SCI_GETCURRENTPOS)); }
    void setCursorPosition(int position) override { View().Send(Sci::SCI_GOTOPOS, PositionOf(position)); }

    QString text(int startOffset, int endOffset) const override
    {
        const long start = PositionOf(startOffset);
        const long end = PositionOf(endOffset);
        const char* bytes = View().CharacterPointer();
        if (end <= start || bytes == nullptr)
            return {};
        return QString::fromUtf8(bytes + start, end - start);
    }
    int characterCount() const override { return OffsetOf(View().TextLength()); }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        const ScintillaView view = View();
        const long position = PositionOf(offset);
        const long next = view.Send(Sci::SCI_POSITIONAFTER, position);
        const int x = static_cast<int>(view.Send(Sci::SCI_POINTXFROMPOSITION, 0, position));
        const int y = static_cast<int>(view.Send(Sci::SCI_POINTYFROMPOSITION, 0, position));
        const int right = static_cast<int>(view.Send(Sci::SCI_POINTXFROMPOSITION, 0, next));
        const int height = static_cast<int>(view.Send(Sci::SCI_TEXTHEIGHT, view.LineFromPosition(position)));
        // A line's end has no width of its own; it gets one so that it can be pointed at.
        const int width = right > x ? right - x : std::max(1, height / 2);
        return QRect(control_->viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = control_->viewport()->mapFromGlobal(point);
        const long position = View().Send(Sci::SCI_CHARPOSITIONFROMPOINTCLOSE, local.x(), local.y());
        return position < 0 ? -1 : OffsetOf(position);
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        View().Send(Sci::SCI_SCROLLRANGE, PositionOf(endIndex), PositionOf(startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // The colours are the IDE's look, not attributes of the text: one
        // run without attributes covers all of it.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    using ScintillaView = Highlighter::ScintillaView;
    ScintillaView View() const { return ScintillaView(control_); }

    // The document position of an offset, the text's start or end for one
    // outside it; one inside a surrogate pair stands for its character's start.
    long PositionOf(int offset) const
    {
        const ScintillaView view = View();
        const long length = view.TextLength();
        if (offset <= 0)
            return 0;
        const long line = view.Send(Sci::SCI_LINEFROMINDEXPOSITION, offset, Sci::SC_LINECHARACTERINDEX_UTF16);
        const long lineStart = view.PositionFromLine(line);
        const long intoLine =
            offset - view.Send(Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF16);
        // Scintilla answers 0 for a step past the end or into a character.
        for (const long units : {intoLine, intoLine - 1}) {
            if (units <= 0)
                return lineStart;
            const long position = view.Send(Sci::SCI_POSITIONRELATIVECODEUNITS, lineStart, units);
            if (position > 0)
                return std::min(position, length);
        }
        return length;
    }
    int OffsetOf(long position) const
    {
        const ScintillaView view = View();
        const long line = view.LineFromPosition(position);
        return static_cast<int>(view.Send(Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF16)
                                + view.Send(Sci::SCI_COUNTCODEUNITS, view.PositionFromLine(line), position));
    }

    Sci* control_;
};

QAccessibleInterface* PreviewAccessibleFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QsciScintillaBase") || object == nullptr || !object->isWidgetType())
        return nullptr;
    return new PreviewAccessible(static_cast<Sci*>(object));
}

} // namespace

void UsePreviewAccessibility(QsciScintillaBase* control)
{
    if (control == nullptr)
        return;
    // The factory installed last is asked first; QScintilla installs its own
    // when its first control is made, so this one comes after that.
    static const bool installed = [] {
        QAccessible::installFactory(&PreviewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // QScintilla told its own interface of caret moves; a screen reader
    // following the caret learns of them from here now.
    QObject::connect(control, &Sci::SCN_UPDATEUI, control, [control](int updated) {
        if ((updated & Sci::SC_UPDATE_SELECTION) == 0 || !QAccessible::isActive())
            return;
        QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(control);
        if (preview == nullptr || preview->textInterface() == nullptr)
            return;
        QAccessibleTextCursorEvent moved(control, preview->textInterface()->cursorPosition());
        QAccessible::updateAccessibility(&moved);
    });
    // With a screen reader already listening, the control may have been
    // given QScintilla's interface while it was made; that one goes.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(control);
    if (current != nullptr && dynamic_cast<PreviewAccessible*>(current) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}
