// Highlighter: PureBasic styling, folding and look of Scintilla views, addressed by view id.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

class QWidget;
class QsciScintillaBase;

namespace Highlighter {

enum ViewOptions : int { LineNumbers = 1, CaseSensitive = 2, Folding = 4 };
enum KeywordKind : int { Word = 1, StringDelimiter = 2, LineComment = 4, Prefix = 16, Suffix = 32 };
constexpr int FoldOpen = 0x10000, FoldClose = 0x20000;
constexpr int KindMask = 0x7FFF;
constexpr int ModifierMask = static_cast<int>(0xFFFF0000u);
enum LexerOption : int { SeparatorChars = 1, NumberStyle = 2 };
enum ViewOption : int { ReadOnly = 1, LineNumberExtraWidth = 2 };
enum ColorItem : int {
    Background = 1,
    Foreground = 2,
    SelectionBack = 3,
    SelectionFore = 4,
    LineNumberBack = 5,
    LineNumberFore = 6,
    CaretLine = 7,
    FoldMarginBack = 9,
    FoldMarginHighlight = 10,
    FoldMarkerBack = 11,
    FoldMarkerFore = 12
};
enum FontFlags : int { Bold = 0x100, Italic = 0x200, Underline = 4 };

// The margin whose clicks fold and unfold blocks.
constexpr int FoldMargin = 2;

// Passed to CreateView instead of an id to let the module pick a free one.
constexpr int AnyViewId = -1;

// What the table knows about one registered word or character of one view.
struct KeywordEntry {
    std::int32_t viewId = 0;
    std::int32_t style = 0;
    std::int32_t flags = 0;
    char closing = 0; // closing character of a StringDelimiter, else 0

    int Kind() const { return flags & KindMask; }
};

// Start-up step: makes the one keyword table of the program (512 buckets).
void CreateKeywordTable();

// 0 on failure; on success nonzero: the chosen id for AnyViewId, else 1. A used id
// gets a new control and state (its keyword entries stay). The control belongs
// to the module until FreeView deletes it; a Qt parent destroyed before that
// takes the control and its state with it.
int CreateView(int viewId, QWidget* parent, int x, int y, int width, int height, int options);
void FreeView(int viewId);
void AddKeywords(int viewId, const QString& words, int style, int flags);
// The entry stays valid until the table changes (AddKeywords, FreeView).
const KeywordEntry* FindKeyword(int viewId, std::string_view utf8Word);
void SetLexerOption(int viewId, LexerOption option, const QString& text); // SeparatorChars
void SetLexerOption(int viewId, LexerOption option, int value);           // NumberStyle
void UpdateLineNumberMargin(int viewId);

// Last line -1 (or past the end) means the last line; end position -1 means no limit.
void StyleLines(int viewId, int firstLine, int lastLine, int endPosition);

void SetViewOption(int viewId, ViewOption option, int value);
void SetMarginWidth(int viewId, int margin, int width);
void SetViewColor(int viewId, ColorItem item, int color);
void SetViewFont(int viewId, const QString& name, int size);
void SetStyleFont(int viewId, int style, const QString& name, int size, int flags);
void SetStyleColors(int viewId, int style, int foreground, int background);
void SetTabs(int viewId, int width, int useSpaces);
void ClearText(int viewId);
void SetText(int viewId, const QString& text);
void SetText(int viewId, std::string_view utf8);
// The same without a copy: a big preview would otherwise be held twice more.
void SetText(int viewId, const std::string& utf8);

// nullptr when the id names no highlighted view.
QsciScintillaBase* ViewControl(int viewId);

} // namespace Highlighter
