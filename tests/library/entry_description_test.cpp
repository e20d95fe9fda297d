// An entry's description read from the comment lines at its top.
#include "library/entry_description.h"

#include <gtest/gtest.h>

namespace {

// Pins which lines at the top of a source text form its description. DescriptionOf gives the text
// for display, without semicolons; DescriptionLines gives the same block of comment lines with
// them. Both skip a byte order mark and blank lines before the block.
TEST(EntryDescription, TheLeadingCommentLines)
{
    // A bare ";" is a comment line and keeps the block going, while a blank line ends it. So ";",
    // "; a", ";", "; b", ";" loses its first and last line and becomes "a\n\nb".
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } rows[] = {
        {"two lines", "; Fetches a page.\r\n; Needs InitNetwork().\r\nProcedure F()\r\n",
         "Fetches a page.\nNeeds InitNetwork()."},
        {"after a mark and blank lines", "\xEF\xBB\xBF\r\n  \r\n;Vector maths\r\nx = 1", "Vector maths"},
        {"only one blank after the mark goes", ";   indented\n", "  indented"},
        {"empty comment lines inside stay, at the ends go", ";\r\n; a\r\n;\r\n; b\r\n;\r\n\r\n", "a\n\nb"},
        {"up to the first other line", "; a\r\nx = 1 ; not this\r\n; nor this\r\n", "a"},
        {"a blank line ends it", "; a\r\n\r\n; b\r\n", "a"},
        {"code first", "x = 1\r\n; later\r\n", ""},
        {"no comment", "", ""},
        {"only empty comments", ";\r\n;  \r\n", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(library::DescriptionOf(row.text), row.expected) << row.name;
}

// What find searches: the comment lines as they stand, nothing before or after.
TEST(EntryDescription, TheLinesItIsReadFrom)
{
    // The indent before the first semicolon and the carriage returns are gone, but the blank after
    // the semicolon stays: "\n ; a\n;b\n" gives "; a\n;b".
    const struct {
        const char* text;
        const char* lines;
    } rows[] = {
        {"\n ; a\n;b\nx = 1 ; c\n", "; a\n;b"},
        {"\xEF\xBB\xBF; a\r\n", "; a"},
        {"x = 1\n; b\n", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(library::DescriptionLines(row.text), row.lines) << row.text;
}

} // namespace
