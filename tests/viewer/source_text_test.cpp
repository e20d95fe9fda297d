// Decoding of preview files: marks, encodings, line ends, and the Windows-1252 code page.
#include "platform/code_page.h"
#include "text/encoding.h"
#include "text/source_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    // A string with its own length, as many cases hold NULs. Those literals need the s suffix: a
    // plain one would end at its first NUL.
    std::string bytes;
    std::string text;
};

// Every line end comes out as CR LF, and an unfinished last line gets one too, while empty input
// stays empty. NUL ends a line like CR or LF: "b\0c" gives two lines.
TEST(SourceText, DecodesMarksEncodingsAndLineEnds)
{
    // Some literals are split because a hex escape takes in every hex digit after it: "\x9F"
    // followed directly by e would be one escape. In the broken UTF-8 case, ED A0 80 gives three
    // U+FFFD, one a byte, but the cut-off F0 9F 98 gives a single one.
    const DecodeCase cases[] = {
        {"three lines, final LF", "a\nb\nc\n", "a\r\nb\r\nc\r\n"},
        {"three lines, no final break", "a\nb\nc", "a\r\nb\r\nc\r\n"},
        {"CR LF, lone CR, NUL and empty lines", "a\r\n\rb\0c\n\n"s, "a\r\n\r\nb\r\nc\r\n\r\n"},
        {"CR CR LF is two line ends", "a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"lone CR at the end", "a\r", "a\r\n"},
        {"empty file", "", ""},
        {"UTF-8 mark only", "\xEF\xBB\xBF", ""},
        {"UTF-16LE mark only", "\xFF\xFE", ""},
        {"UTF-8 with mark",
         "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\n",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\r\n"},
        {"UTF-8 broken sequences become U+FFFD",
         "\xEF\xBB\xBF"
         "a\xC3(\xED\xA0\x80\xF0\x9F\x98"
         "b"s,
         "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b\r\n"},
        {"UTF-16LE with a surrogate pair and NUL",
         "\xFF\xFE"
         "a\0\xE9\0\x3D\xD8\x00\xDE\0\0b\0\r\0\n\0"s,
         "a\xC3\xA9\xF0\x9F\x98\x80\r\nb\r\n"},
        {"FF FE 00 00 counts as UTF-16LE", "\xFF\xFE\0\0a\0"s, "\r\na\r\n"},
        {"UTF-16LE lone surrogate and odd last byte",
         "\xFF\xFE\x00\xD8"
         "a\0x"s,
         "\xEF\xBF\xBD"
         "a\xEF\xBF\xBD\r\n"},
        {"UTF-16BE", "\xFE\xFF\0a\0\xE9\xD8\x3D\xDE\x00\0\n\0b"s, "a\xC3\xA9\xF0\x9F\x98\x80\r\nb\r\n"},
        {"UTF-32BE", "\0\0\xFE\xFF\0\0\0a\0\0\0\xE9\0\x01\xF6\x00\0\0\0\r\0\0\0\n\0\0\0b"s,
         "a\xC3\xA9\xF0\x9F\x98\x80\r\nb\r\n"},
        {"UTF-32BE out of range and cut-off unit", "\0\0\xFE\xFF\0\x11\0\0\0\0"s, "\xEF\xBF\xBD\xEF\xBF\xBD\r\n"},
        {"Windows-1252 without mark",
         "Gr\xF6\xDF"
         "e \x80 \x81\x8D\x8F\x90\x9D\n",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\r\n"},
        {"Windows-1252 NUL starts a line", "x\0\xE9"s, "x\r\n\xC3\xA9\r\n"},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(SourceTextFromBytes(c.bytes, platform::AnsiToUtf8), c.text) << c.name;
}

// The cut a counter finds, fed the whole start at once and fed one byte more each time.
TEST(SourceLineCounter, CutsAfterTheFirstDenseLineEndPastTheMinimum)
{
    const struct {
        const char* name;
        std::string bytes;
        std::size_t minLines;
        std::size_t bytesPerLine;
        // An offset from the start of the bytes, mark included. The rows fit a cut at the first
        // line end where the lines exceed minLines and the bytes so far average under
        // bytesPerLine. With 24 letters and then LFs, the third line end is at 27 bytes, not under
        // 3 * 8, and the fourth at 28, under 4 * 8, so the cut is 28.
        std::size_t cut; // 0: no cut
    } cases[] = {
        {"NULs", std::string(10, '\0'), 3, 8, 4},
        {"CR LF is one line end; the cut may fall between its two", "a\r\nb\r\nc\r\nd", 2, 8, 8},
        {"lone CRs", "\r\r\r\r", 2, 8, 3},
        {"a CR, then a run of eight, then an LF", "\rabcdefgh\n\n\n", 2, 8, 11},
        {"lines long enough are never cut", "abcdefgh\nabcdefgh\nabcdefgh\n", 1, 8, 0},
        {"dense lines after long ones", "abcdefghijklmnopqrstuvwx\n\n\n\n\n\n\n", 1, 8, 28},
        {"fewer lines than the minimum", "\n\n\n", 3, 8, 0},
        {"UTF-8 mark", "\xEF\xBB\xBF\n\n\n", 2, 8, 6},
        {"UTF-16LE units",
         "\xFF\xFE"
         "a\0\n\0\r\0\n\0\0\n"s,
         1, 8, 8},
        {"UTF-16BE units", "\xFE\xFF\0\n\n\0\0\n"s, 1, 8, 8},
        {"UTF-32BE units", "\0\0\xFE\xFF\0\0\0\n\0\0\0\n\0\0\0\n"s, 1, 8, 12},
    };
    for (const auto& c : cases) {
        SourceLineCounter whole;
        EXPECT_EQ(whole.Feed(c.bytes, c.minLines, c.bytesPerLine), c.cut) << c.name;
        // A counter keeps its place between calls, so this run needs a fresh one.
        SourceLineCounter piecewise;
        std::size_t cut = 0;
        // Each call passes the whole start again, not just the new byte. Prefixes end between CR
        // and LF, inside a mark and inside a UTF-16 or UTF-32 unit, and none of these may shift
        // the cut. The loop stops at the first cut, as later calls could replace it.
        for (std::size_t n = 1; n <= c.bytes.size() && cut == 0; ++n)
            cut = piecewise.Feed(std::string_view(c.bytes).substr(0, n), c.minLines, c.bytesPerLine);
        EXPECT_EQ(cut, c.cut) << c.name << ", byte by byte";
    }
}

TEST(CodePage, EveryAnsiByteHasOneCharacterAndComesBack)
{
    std::string all;
    // Starts at 1, leaving NUL out. The counter is an int because an unsigned char would wrap
    // before reaching 256.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = platform::AnsiToUtf8(all);
    // Bytes 1 to 127 are ASCII and stay single bytes, so 0x80 begins at index 127. The euro sign
    // takes three bytes there, which puts 0x81 at 130.
    EXPECT_EQ(utf8.substr(0, 127), all.substr(0, 127));
    EXPECT_EQ(utf8.substr(127, 3), "\xE2\x82\xAC"); // 0x80 is the euro sign
    EXPECT_EQ(utf8.substr(130, 2), "\xC2\x81");     // undefined byte kept as U+0081
    // The round trip also shows that no two bytes share a character, since a shared one could come
    // back as only one of them.
    EXPECT_EQ(platform::Utf8ToAnsi(utf8), all);
    // Names on the disk are read with the text module's own table: the same characters.
    EXPECT_EQ(text::Windows1252ToUtf8(all), utf8);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The three bytes of U+65E5 become a single question mark, one for the character and not one
    // for each byte.
    EXPECT_EQ(platform::Utf8ToAnsi("a\xE6\x97\xA5"
                                   "b\xC3\xA9"),
              "a?b\xE9");
    EXPECT_EQ(platform::Utf8ToAnsi("a\xC3"), "a?"); // cut-off sequence
    // FF can't begin a UTF-8 sequence; it is replaced alone and the b after it is kept.
    EXPECT_EQ(platform::Utf8ToAnsi("\xFF"
                                   "b"),
              "?b");
}

} // namespace
