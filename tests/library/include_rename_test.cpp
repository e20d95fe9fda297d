// The include statements of an example renamed in each of the encodings a preview reads, every other byte kept.
#include "library/include_rename.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using library::IncludeRewrite;

// Builds small source files as raw bytes in several encodings, passes them to RenameIncludeLine
// with an old and a new name, and checks both the returned outcome and the bytes left behind. The
// two encoders here make the UTF-16 and UTF-32 input by hand, so the expected bytes do not come
// from the code under test. The first test covers encodings, the second which statements count as
// includes, the third the names that are refused. RenameIncludeLine edits its argument in place,
// so the loops work on a fresh string for each case.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t c : text) {
        // Splits a unit into its two bytes: U+00E9 gives high 00 and low E9. The braced lists
        // below take the bytes as characters, so a zero byte is kept and does not end the string.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Utf32BigEndian(const std::u32string& text)
{
    std::string bytes;
    // The shifts 24, 16, 8 and 0 write the highest byte first, so U+00E9 becomes 00 00 00 E9.
    for (const char32_t c : text)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((c >> shift) & 0xFF));
    return bytes;
}

TEST(RenameIncludeLine, RewritesTheLineInTheFilesOwnEncoding)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The second line holds a character beyond ASCII, to show that text after the statement
    // survives the rewrite.
    const std::u16string line16 = u"XIncludeFile \"Net.pbi\"\r\n; \u00e9\r\n";
    const std::u16string renamed16 = u"XIncludeFile \"Web.pbi\"\r\n; \u00e9\r\n";
    // Two spellings in the rows matter. The UTF-32 mark is built with a length of 4, since it
    // begins with a zero byte and would otherwise give an empty string. The "A" after FF FE stands
    // in a literal of its own, since A is a hex digit and would be read as part of the escape.
    const struct {
        const char* name;
        // The names are UTF-8 whatever the encoding of the bytes. In an ANSI file the new name
        // takes the form in which the old one was found: after C3 A9 the name is written as Th C3
        // A9, after a single E9 as Th E9.
        std::string bytes, oldName, newName, expected;
    } rows[] = {
        {"utf-8 as an example is written", bom + "XIncludeFile \"Net.pbi\"\r\n\r\n", "Net.pbi", "Web.pbi",
         bom + "XIncludeFile \"Web.pbi\"\r\n\r\n"},
        {"the rest keeps its bytes, broken ones too", bom + "; \xFF\r\nXIncludeFile \"Net.pbi\"\nNet.pbi\r", "Net.pbi",
         "Caf\xC3\xA9.pbi", bom + "; \xFF\r\nXIncludeFile \"Caf\xC3\xA9.pbi\"\nNet.pbi\r"},
        {"every such line", bom + "XIncludeFile \"A.pb\"\r\nXIncludeFile \"A.pb\"\r\n", "A.pb", "B.pb",
         bom + "XIncludeFile \"B.pb\"\r\nXIncludeFile \"B.pb\"\r\n"},
        {"other files stay named", bom + "XIncludeFile \"Net.pbi.bak\"\r\nXIncludeFile \"Sub/Net.pbi\"\r\n", "Net.pbi",
         "Web.pbi", bom + "XIncludeFile \"Net.pbi.bak\"\r\nXIncludeFile \"Sub/Net.pbi\"\r\n"},
        {"ansi, the name's own bytes as Quillbox writes them", "XIncludeFile \"Caf\xC3\xA9.pb\"\r\n; \x80\r\n",
         "Caf\xC3\xA9.pb", "Th\xC3\xA9.pb", "XIncludeFile \"Th\xC3\xA9.pb\"\r\n; \x80\r\n"},
        {"ansi, the name in the code page", "XIncludeFile \"Caf\xE9.pb\"\r\n; \x80\r\n", "Caf\xC3\xA9.pb",
         "Th\xC3\xA9.pb", "XIncludeFile \"Th\xE9.pb\"\r\n; \x80\r\n"},
        {"utf-16 little-endian", "\xFF\xFE" + Utf16(line16, false), "Net.pbi", "Web.pbi",
         "\xFF\xFE" + Utf16(renamed16, false)},
        {"utf-16 big-endian", "\xFE\xFF" + Utf16(line16, true), "Net.pbi", "Web.pbi",
         "\xFE\xFF" + Utf16(renamed16, true)},
        {"utf-32 big-endian", std::string("\x00\x00\xFE\xFF", 4) + Utf32BigEndian(U"XIncludeFile \"N.pb\"\r\n"), "N.pb",
         "W\u00e9.pb", std::string("\x00\x00\xFE\xFF", 4) + Utf32BigEndian(U"XIncludeFile \"W\u00e9.pb\"\r\n")},
        // The bytes of the line, one byte off the units of the file, are no line of it.
        {"utf-16 out of step",
         "\xFF\xFE"
         "A" + Utf16(u"XIncludeFile \"N.pb\"", false),
         "N.pb", "W.pb",
         "\xFF\xFE"
         "A" + Utf16(u"XIncludeFile \"N.pb\"", false)},
    };
    for (const auto& row : rows) {
        std::string bytes = row.bytes;
        // The outcome follows from the row: where the expected bytes equal the input, as with
        // Net.pbi.bak, it must be Unchanged.
        EXPECT_EQ(library::RenameIncludeLine(bytes, row.oldName, row.newName),
                  row.bytes != row.expected ? IncludeRewrite::Rewritten : IncludeRewrite::Unchanged)
            << row.name;
        EXPECT_EQ(bytes, row.expected) << row.name;
    }
}

// Only an include statement is rewritten, however it is spelled; the same
// bytes anywhere else stay.
TEST(RenameIncludeLine, TakesOnlyIncludeStatements)
{
    // A colon starts a new statement only outside strings and as a single one. In the row "in a
    // string" the quote opens before the colon, so the text after it is no include; in M:: the
    // double colon belongs to the name.
    const struct {
        const char* name;
        std::string line, expected;
    } rows[] = {
        {"as Quillbox writes it", "XIncludeFile \"Net.pbi\"", "XIncludeFile \"Web.pbi\""},
        {"lower case", "xincludefile \"Net.pbi\"", "xincludefile \"Web.pbi\""},
        {"mixed case, indented by a tab", "\tXINCLUDEfile \"Net.pbi\"", "\tXINCLUDEfile \"Web.pbi\""},
        {"two blanks, kept", "XIncludeFile  \"Net.pbi\"", "XIncludeFile  \"Web.pbi\""},
        {"no blank", "XIncludeFile\"Net.pbi\"", "XIncludeFile\"Web.pbi\""},
        {"IncludeFile", "IncludeFile \"Net.pbi\" ; the net", "IncludeFile \"Web.pbi\" ; the net"},
        {"after a colon", "a = 1 : IncludeFile \"Net.pbi\"", "a = 1 : IncludeFile \"Web.pbi\""},
        {"two on a line", "XIncludeFile \"Net.pbi\":XIncludeFile \"Net.pbi\"",
         "XIncludeFile \"Web.pbi\":XIncludeFile \"Web.pbi\""},
        {"part of a longer word", "MyXIncludeFile \"Net.pbi\"", "MyXIncludeFile \"Net.pbi\""},
        {"a longer keyword", "XIncludeFiles \"Net.pbi\"", "XIncludeFiles \"Net.pbi\""},
        {"IncludeBinary", "IncludeBinary \"Net.pbi\"", "IncludeBinary \"Net.pbi\""},
        {"not at a statement's start", "Debug XIncludeFile \"Net.pbi\"", "Debug XIncludeFile \"Net.pbi\""},
        {"in a comment", "; XIncludeFile \"Net.pbi\"", "; XIncludeFile \"Net.pbi\""},
        {"in a string", "s$ = \": XIncludeFile \"Net.pbi\"", "s$ = \": XIncludeFile \"Net.pbi\""},
        {"a module's item", "M::XIncludeFile \"Net.pbi\"", "M::XIncludeFile \"Net.pbi\""},
        {"another file", "XIncludeFile \"Net.pbix\"", "XIncludeFile \"Net.pbix\""},
        {"a string left open", "XIncludeFile \"Net.pbi", "XIncludeFile \"Net.pbi"},
    };
    for (const auto& row : rows) {
        // The empty ending puts the statement at the very end of the file, where no line break
        // closes it.
        for (const std::string end : {"", "\r\n"}) {
            // The comment line in front keeps the statement away from the start of the file, so it
            // has to be found at the start of a later line.
            std::string bytes = "\xEF\xBB\xBF; head\r\n" + row.line + end;
            library::RenameIncludeLine(bytes, "Net.pbi", "Web.pbi");
            EXPECT_EQ(bytes, "\xEF\xBB\xBF; head\r\n" + row.expected + end) << row.name;
        }
    }
}

// A name the file cannot write is refused as a whole, and the bytes stay.
TEST(RenameIncludeLine, RefusesANameTheFileCannotHold)
{
    // The outcome is written out in each row because the bytes alone cannot tell CannotHold from
    // Unchanged: both leave them as they were. Windows-1252 has the euro sign, at 80, so that name
    // is written, while the Japanese names have no place in it. The last row shows that a name is
    // refused only when there is an include to rewrite.
    const struct {
        const char* name;
        std::string bytes, oldName, newName;
        IncludeRewrite outcome;
    } rows[] = {
        {"windows-1252 and a name beyond it", "XIncludeFile \"Caf\xE9.pb\"\r\n", "Caf\xC3\xA9.pb",
         "\xE6\x97\xA5\xE6\x9C\xAC.pb", IncludeRewrite::CannotHold},
        {"windows-1252, a name of ascii", "XIncludeFile \"Net.pb\"\r\n", "Net.pb", "\xE6\x97\xA5.pb",
         IncludeRewrite::CannotHold},
        {"windows-1252 holds the euro", "XIncludeFile \"Net.pb\"\r\n", "Net.pb", "\xE2\x82\xAC.pb",
         IncludeRewrite::Rewritten},
        {"a double quote ends any string", "\xEF\xBB\xBFXIncludeFile \"Net.pb\"\r\n", "Net.pb", "a\"b.pb",
         IncludeRewrite::CannotHold},
        {"an empty string names no file", "\xEF\xBB\xBFXIncludeFile \"Net.pb\"\r\n", "Net.pb", "",
         IncludeRewrite::CannotHold},
        {"utf-16 takes no broken utf-8", "\xFF\xFE" + Utf16(u"XIncludeFile \"N.pb\"", false), "N.pb", "\xFF.pb",
         IncludeRewrite::CannotHold},
        {"no include to rewrite, no refusal", "XIncludeFile \"Other.pb\"\r\n", "Net.pb", "\xE6\x97\xA5.pb",
         IncludeRewrite::Unchanged},
    };
    for (const auto& row : rows) {
        std::string bytes = row.bytes;
        EXPECT_EQ(library::RenameIncludeLine(bytes, row.oldName, row.newName), row.outcome) << row.name;
        // For a rewritten row this test checks the outcome alone.
        if (row.outcome != IncludeRewrite::Rewritten)
            EXPECT_EQ(bytes, row.bytes) << row.name;
    }
}

} // namespace
