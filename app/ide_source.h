// The IDE's current source as its tool gets it: the copy named by --ide-source, its folder, and the selection and caret
// from the environment.
#pragma once

#include "app/ide_options.h"

#include <optional>
#include <string>
#include <string_view>

// A place in a text as the IDE counts it: line and column from 1, the
// column in characters (a tab is one).
struct TextPosition {
    int line = 0;
    int column = 0;
};

struct TextRange {
    TextPosition start;
    TextPosition end; // the column just after the selection
};

// "LinexColumn" (PB_TOOL_Cursor); nothing unless both are numbers from 1.
std::optional<TextPosition> ParseToolCursor(std::string_view value);
// "LineStartxColumnStartxLineEndxColumnEnd" (PB_TOOL_Selection), its ends in
// text order whichever way it was made.
std::optional<TextRange> ParseToolSelection(std::string_view value);

// The lines of utf8Text between the range's ends (columns past a line's end
// stand at its end), with their line ends. The first line is taken whole
// when only blanks stand before the range's start, so that it keeps its
// indentation. "" for an empty range or one beyond the text.
std::string TextOfRange(std::string_view utf8Text, const TextRange& range);

// Line number line (from 1) of utf8Text without its line end; "" past the end.
std::string_view LineOfText(std::string_view utf8Text, int line);

class IdeSource {
public:
    // selection and cursor: the values of PB_TOOL_Selection and PB_TOOL_Cursor.
    IdeSource(IdeOptions options, std::string selection, std::string cursor);
    // With the selection and the caret the IDE set in Quillbox's environment.
    static IdeSource FromEnvironment(IdeOptions options);

    bool HasSource() const { return !options_.source.empty(); }
    // The current source's folder, "" for an unsaved source.
    const std::string& Folder() const { return options_.folder; }
    // The copy's text decoded as a preview decodes it (UTF-8, CR LF); read
    // once, "" when it cannot be read.
    const std::string& Text();
    // The IDE's selected text, "" when there is none or it is empty.
    std::string SelectedText();
    // The blanks that begin the caret's line; nothing without a caret or a source.
    std::optional<std::string> CaretLineBlanks();

private:
    IdeOptions options_;
    std::optional<TextRange> selection_;
    std::optional<TextPosition> cursor_;
    std::optional<std::string> text_;
};
