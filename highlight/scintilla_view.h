// Typed wrapper over the Scintilla messages that Quillbox sends to a view's control.
#pragma once

#include <Qsci/qsciscintillabase.h>

namespace Highlighter {

// Every call goes straight to the real control; the wrapper only names the
// messages and their argument order.
class ScintillaView {
public:
    using Base = QsciScintillaBase;

    // The pointer is borrowed and used unchecked, so the control must be non-null and outlive the
    // wrapper; StyleLines and DumpStyles build one on the stack for each call.
    explicit ScintillaView(QsciScintillaBase* control) : control_(control) {}

    // Const covers only the stored pointer: the const setters below still change the control.
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return control_->SendScintilla(message, wParam, lParam);
    }
    long SendPointer(unsigned int message, unsigned long wParam, const void* lParam) const
    {
        // SendScintilla's pointer overload takes a non-const void*. SCI_GETLINE really writes
        // through it, so truly constant data may go only with messages that read.
        return control_->SendScintilla(message, wParam, const_cast<void*>(lParam));
    }

    // Document and lines
    long LineCount() const { return Send(Base::SCI_GETLINECOUNT); }
    long LineFromPosition(long position) const { return Send(Base::SCI_LINEFROMPOSITION, position); }
    long PositionFromLine(long line) const { return Send(Base::SCI_POSITIONFROMLINE, line); }
    // Counts bytes with the line end included, so a line's start plus this length is where the
    // next line starts.
    long LineLength(long line) const { return Send(Base::SCI_LINELENGTH, line); }
    // Scintilla adds no terminating zero, and buffer must have room for LineLength(line) bytes.
    long GetLine(long line, char* buffer) const { return SendPointer(Base::SCI_GETLINE, line, buffer); }
    // SendScintilla returns a long, which holds only 32 bits of a pointer on
    // 64-bit Windows; the document's own pointer comes back whole. It makes the
    // text contiguous, so any range of it can be read from there.
    const char* RangePointer(long position, long /*length*/) const
    {
        const char* text = CharacterPointer();
        // Null stays null instead of becoming a small bogus address, so the caller's null test
        // still works. Position 120 gives the address of byte 120 of the document, valid only
        // until the text changes.
        return text == nullptr ? nullptr : text + position;
    }
    long TextLength() const { return Send(Base::SCI_GETTEXTLENGTH); }
    const char* CharacterPointer() const
    {
        return static_cast<const char*>(control_->SendScintillaPtrResult(Base::SCI_GETCHARACTERPOINTER));
    }
    void ClearAll() const { Send(Base::SCI_CLEARALL); }
    // The text ends at its first zero byte. A read-only control ignores the message, so read-only
    // has to be off first.
    void SetText(const char* zeroTerminatedUtf8) const { SendPointer(Base::SCI_SETTEXT, 0, zeroTerminatedUtf8); }
    void SetReadOnly(int value) const { Send(Base::SCI_SETREADONLY, value); }
    // Edits made while collection is off are not recorded, so older undo steps no longer match the
    // text; EmptyUndoBuffer drops them.
    void SetUndoCollection(int on) const { Send(Base::SCI_SETUNDOCOLLECTION, on); }
    void EmptyUndoBuffer() const { Send(Base::SCI_EMPTYUNDOBUFFER); }
    void GotoLine(long line) const { Send(Base::SCI_GOTOLINE, line); }

    // Styling
    long EndStyled() const { return Send(Base::SCI_GETENDSTYLED); }
    // Sets where the next SetStyling or SetStylingEx begins; each of those then moves that
    // position on by its length.
    void StartStyling(long position, int mask) const { Send(Base::SCI_STARTSTYLING, position, mask); }
    void SetStyling(long length, int style) const { Send(Base::SCI_SETSTYLING, length, style); }
    // Takes one style byte per byte of text. The length is explicit, so style 0 does not end the
    // array.
    void SetStylingEx(long length, const char* styles) const { SendPointer(Base::SCI_SETSTYLINGEX, length, styles); }
    int StyleAt(long position) const { return static_cast<int>(Send(Base::SCI_GETSTYLEAT, position)); }

    // Folding
    int FoldLevel(long line) const { return static_cast<int>(Send(Base::SCI_GETFOLDLEVEL, line)); }
    void SetFoldLevel(long line, int level) const { Send(Base::SCI_SETFOLDLEVEL, line, level); }
    void ToggleFold(long line) const { Send(Base::SCI_TOGGLEFOLD, line); }
    bool FoldExpanded(long line) const { return Send(Base::SCI_GETFOLDEXPANDED, line) != 0; }
    // Changes only the line's expanded flag; the child lines stay shown or hidden until a call
    // such as ShowLines changes them.
    void SetFoldExpanded(long line, bool expanded) const { Send(Base::SCI_SETFOLDEXPANDED, line, expanded ? 1 : 0); }
    // The -1 makes Scintilla measure against the line's own fold level; a line with no children
    // gives itself back.
    long LastChild(long line) const { return Send(Base::SCI_GETLASTCHILD, line, -1); }
    void EnsureVisible(long line) const { Send(Base::SCI_ENSUREVISIBLE, line); }
    // Both first and last are included.
    void ShowLines(long first, long last) const { Send(Base::SCI_SHOWLINES, first, last); }

    // Margins and markers
    void SetMarginWidth(int margin, long pixels) const { Send(Base::SCI_SETMARGINWIDTHN, margin, pixels); }
    void SetMarginSensitive(int margin, int sensitive) const { Send(Base::SCI_SETMARGINSENSITIVEN, margin, sensitive); }
    // Bit n lets marker n show in this margin: a mask of 0x6 admits markers 1 and 2.
    void SetMarginMask(int margin, long mask) const { Send(Base::SCI_SETMARGINMASKN, margin, mask); }
    void MarkerDefine(int marker, int symbol) const { Send(Base::SCI_MARKERDEFINE, marker, symbol); }
    // Scintilla keeps red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
    void MarkerSetFore(int marker, long colour) const { Send(Base::SCI_MARKERSETFORE, marker, colour); }
    void MarkerSetBack(int marker, long colour) const { Send(Base::SCI_MARKERSETBACK, marker, colour); }
    long TextWidth(int style, const char* text) const { return SendPointer(Base::SCI_TEXTWIDTH, style, text); }

    // Styles and look
    void StyleClearAll() const { Send(Base::SCI_STYLECLEARALL); }
    // StyleClearAll copies the default style over the others, so settings for single styles must
    // come after it.
    void StyleSetFore(int style, long colour) const { Send(Base::SCI_STYLESETFORE, style, colour); }
    void StyleSetBack(int style, long colour) const { Send(Base::SCI_STYLESETBACK, style, colour); }
    void StyleSetFont(int style, const char* name) const { SendPointer(Base::SCI_STYLESETFONT, style, name); }
    void StyleSetSize(int style, int points) const { Send(Base::SCI_STYLESETSIZE, style, points); }
    void StyleSetBold(int style, int on) const { Send(Base::SCI_STYLESETBOLD, style, on); }
    void StyleSetItalic(int style, int on) const { Send(Base::SCI_STYLESETITALIC, style, on); }
    void StyleSetUnderline(int style, int on) const { Send(Base::SCI_STYLESETUNDERLINE, style, on); }

    QsciScintillaBase* Control() const { return control_; }

private:
    QsciScintillaBase* control_;
};

} // namespace Highlighter
