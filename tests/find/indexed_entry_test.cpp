// What an entry's text becomes for searching: lowered as keywords are compared, LF line ends, blank runs one space.
#include "find/indexed_entry.h"
#include "text/case_folding.h"

#include "platform/code_page.h"
#include "text/source_text.h"

#include <QString>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace find;

// The search text the slow way: lines split at CR LF, a lone CR or LF, each
// lowered whole, blank runs made one space and none kept at a line's ends.
std::string SearchTextOf(std::string_view text)
{
    std::string out;
    std::string line;
    bool open = false;
    const auto endLine = [&] {
        std::string collapsed;
        bool blank = false;
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                blank = true;
                continue;
            }
            if (blank && !collapsed.empty())
                collapsed += ' ';
            blank = false;
            collapsed += c;
        }
        out += text::LowerUtf8(collapsed) + "\n";
        line.clear();
        open = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            endLine();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            endLine();
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open)
        endLine();
    return out;
}

// Line ends and tabs spelled out, for a failure's trace.
std::string Visible(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '\r' ? "<CR>" : c == '\n' ? "<LF>" : c == '\t' ? "<TAB>" : std::string(1, c);
    return out;
}

TEST(IndexedEntry, EveryAsciiByteAtEveryOffsetIsLoweredAlike)
{
    // All 127 ASCII bytes (the range edges '@', '[', '`', '{' among them), each starting at each place of an 8-byte
    // word.
    std::string ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii.push_back(static_cast<char>(c));
    for (std::size_t shift = 0; shift < 8; ++shift) {
        const std::string text = std::string(shift, 'Q') + ascii + ascii;
        SCOPED_TRACE(shift);
        std::string expected;
        for (char c : text)
            expected.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
        EXPECT_EQ(text::LowerUtf8(text), expected);
        EXPECT_EQ(RecordOfText(text).LowerText(), SearchTextOf(text));
    }
}

TEST(IndexedEntry, BlanksAndLineEndsInEveryArrangement)
{
    // Random texts of pieces that meet the eight-byte steps at every place:
    // blank runs, lone and paired line ends, words, and characters outside ASCII.
    const char* const pieces[] = {
        "a",  "Bc",   "DEFGHIJK", " ",        "  ",       "\t",           " \t ",    "\r",
        "\n", "\r\n", "x Y z",    "\xC3\x9C", "\xCE\xA3", "\xE1\xBA\x9E", "; Note ", "Procedure.i F()"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 24);
        for (int p = 0; p < count; ++p)
            text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        SCOPED_TRACE(Visible(text));
        ASSERT_EQ(RecordOfText(text).LowerText(), SearchTextOf(text));
    }
}

TEST(IndexedEntry, UnicodeRunsBetweenAsciiWordsKeepTheirPlace)
{
    struct Case {
        const char* text;
        const char* lowered; // as searched
    };
    const Case cases[] = {
        {"\xC3\x9C"
         "BERLAUF und  MEHR \r\n",
         "\xC3\xBC"
         "berlauf und mehr\n"},
        {"ABCDEFGH\xC3\x84"
         "BCDEFGH\r\n\tIJKLMNOP",
         "abcdefgh\xC3\xA4"
         "bcdefgh\nijklmnop\n"},
        {"Line\r\nLine\r\n\xCE\xA3\xCE\xA3\xCE\xA3\xCE\xA3 SIGMA\r\n",
         "line\nline\n\xCF\x83\xCF\x83\xCF\x83\xCF\x83 sigma\n"},
        {"\xE1\xBA\x9E"
         "STRASSE ist LANG",
         "\xC3\x9F"
         "strasse ist lang\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecordOfText(c.text).LowerText(), c.lowered);
        EXPECT_EQ(text::LowerUtf8(c.text), QString::fromUtf8(c.text).toLower().toStdString());
    }
}

TEST(IndexedEntry, AFileReadAsItsBytesEqualsItsDecodedText)
{
    // Plain ASCII files are indexed from their bytes, others from the
    // preview's decoding: both must give the same text, names and lines, in
    // whatever line ends the file has.
    const char* const pieces[] = {"Procedure.i Alpha(x)",
                                  "  Macro  Beta",
                                  "\tStructure Gamma",
                                  "#Delta = 1",
                                  "Enumeration",
                                  "  #Epsilon",
                                  "EndEnumeration",
                                  "; Procedure Hidden()",
                                  "x = \"Procedure Quoted\"",
                                  "a = 1 +",
                                  "  Interface  Zeta ",
                                  "ProcedureReturn x",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  "\r\n",
                                  "\n",
                                  "  ",
                                  "\t",
                                  ":",
                                  "Module \xC3\x9C"
                                  "ber"};
    std::mt19937 random(11);
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/entry.pb";
    int declared = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = round % 5 == 4 ? "\xEF\xBB\xBF" : "";
        const int count = static_cast<int>(random() % 30);
        for (int p = 0; p < count; ++p)
            bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        SCOPED_TRACE(Visible(bytes));
        const FileRecord read = ReadFileRecord(file);
        const std::string decoded = SourceTextFromBytes(bytes, platform::AnsiToUtf8);
        const FileRecord fromText = RecordOfText(decoded);
        ASSERT_EQ(read.LowerText(), fromText.LowerText());
        ASSERT_EQ(read.stamp.size, static_cast<std::int64_t>(bytes.size()));
        const std::vector<Declaration> expected = DeclarationsOf(decoded);
        for (const FileRecord* record : {&read, &fromText}) {
            SCOPED_TRACE(record == &read ? "read from the file" : "from the decoded text");
            std::string names;
            for (const DeclaredName& d : record->Declared())
                names += std::string(record->NameOf(d)) + "|";
            for (const Declaration& d : expected)
                names += "/" + std::string(d.name) + "@" + std::to_string(d.offset);
            SCOPED_TRACE(names);
            ASSERT_EQ(record->Declared().size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(record->NameOf(record->Declared()[i]), text::LowerUtf8(expected[i].name));
                EXPECT_EQ(record->LineOf(record->Declared()[i]), expected[i].line);
            }
        }
        declared += static_cast<int>(expected.size());
    }
    EXPECT_GT(declared, 400) << "the pieces must declare something";
}

} // namespace
