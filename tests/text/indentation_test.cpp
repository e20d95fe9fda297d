// Taking a block's common indentation off, and indenting it to a caret's line.
#include "text/indentation.h"

#include <gtest/gtest.h>

namespace {

// Feeds blocks of lines to the two indentation functions and compares whole results. The second
// builds on the rule of the first: what all lines share comes off, then the caret line's blanks go
// before the later lines. Line ends come out as CR LF even where a lone LF went in, and a last
// line without an end stays without one.
TEST(Indentation, CommonIndentationComesOff)
{
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } rows[] = {
        {"spaces", "    If a\r\n      b()\r\n    EndIf\r\n", "If a\r\n  b()\r\nEndIf\r\n"},
        {"tabs", "\t\tIf a\n\t\t\tb()\n\t\tEndIf\n", "If a\r\n\tb()\r\nEndIf\r\n"},
        {"blank lines neither count nor keep blanks", "    a\r\n\r\n  \r\n    b\r\n", "a\r\n\r\n\r\nb\r\n"},
        {"only what all share: a tab is no spaces", "\tx\r\n    y\r\n", "\tx\r\n    y\r\n"},
        {"shared prefix of mixed runs", "\t  x\r\n\t y\r\n", " x\r\ny\r\n"},
        {"no last line end", "  a\r\n  b", "a\r\nb"},
        {"nothing to take", "a\r\n b\r\n", "a\r\n b\r\n"},
        {"empty", "", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text::WithoutCommonIndentation(row.text), row.expected) << row.name;
}

TEST(Indentation, LaterLinesTakeTheCaretLinesBlanks)
{
    // The first line gets no blanks because it lands behind those already before the caret. Under
    // four blanks, "    b()" first loses the shared two and then gains four, which makes six.
    const struct {
        const char* name;
        const char* text;
        const char* caretBlanks;
        const char* expected;
    } rows[] = {
        {"under a tabbed line", "If a\r\n  b()\r\nEndIf\r\n", "\t", "If a\r\n\t  b()\r\n\tEndIf\r\n"},
        {"under a spaced line", "  If a\r\n    b()\r\n  EndIf\r\n", "    ", "If a\r\n      b()\r\n    EndIf\r\n"},
        {"the first line keeps its place after the least-indented", "    b()\r\n  c()\r\n", "\t", "  b()\r\n\tc()\r\n"},
        {"blank lines stay empty", "a\r\n\r\nb", "  ", "a\r\n\r\n  b"},
        {"caret at the line's start", "a\r\n b\r\n", "", "a\r\n b\r\n"},
        {"one line", "  x = 1\r\n", "\t\t", "x = 1\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text::IndentedToCaret(row.text, row.caretBlanks), row.expected) << row.name;
}

} // namespace
