// The byte-level text rules every caller shares: what counts as well-formed
// UTF-8, how far a broken sequence reaches, and the single-byte code pages.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// Runs tables of byte strings through the decoder, the encoder and the code page conversions. The
// decoder is tested first and then serves as the measuring tool: the encoder's and the
// Windows-1252 results are decoded again to prove that they hold one whole character. The Latin-1
// tables rest on the same rule for broken input, with one question mark for each broken start.
TEST(Utf8, DecodesOnlyWellFormedSequences)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t length; // 0: not well-formed
        std::size_t broken; // when not: the broken start's length
        char32_t codePoint;
    };
    const Case cases[] = {
        {"ascii", "A", 1, 0, U'A'},
        {"nul", std::string(1, '\0'), 1, 0, 0},
        {"two bytes", "\xC3\xA9", 2, 0, 0xE9},
        {"three bytes", "\xE2\x82\xAC", 3, 0, 0x20AC},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0, 0x1F600},
        {"last scalar value", "\xF4\x8F\xBF\xBF", 4, 0, 0x10FFFF},
        {"last before the surrogates", "\xED\x9F\xBF", 3, 0, 0xD7FF},
        {"only the first sequence is read", "\xC3\xA9\xC3\xA9", 2, 0, 0xE9},
        {"overlong nul", "\xC0\x80", 0, 1, 0},
        {"overlong two-byte lead C1", "\xC1\xBF", 0, 1, 0},
        {"overlong three bytes", "\xE0\x80\x80", 0, 1, 0},
        {"overlong four bytes", "\xF0\x80\x80\x80", 0, 1, 0},
        {"surrogate", "\xED\xA0\x80", 0, 1, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 1, 0},
        {"lead F5", "\xF5\x80\x80\x80", 0, 1, 0},
        {"stray continuation byte", "\x80", 0, 1, 0},
        {"cut off after two of three", "\xE2\x82", 0, 2, 0},
        {"cut off after three of four", "\xF0\x9F\x98", 0, 3, 0},
        {"lead followed by ascii",
         "\xE2"
         "ab",
         0, 1, 0},
        {"third byte not a continuation",
         "\xE2\x82"
         "a",
         0, 2, 0},
    };
    for (const Case& c : cases) {
        // Names the row in any failure below, since the checks themselves carry no message.
        SCOPED_TRACE(c.name);
        const text::Utf8Sequence sequence = text::DecodeUtf8(c.bytes);
        EXPECT_EQ(sequence.length, c.length);
        // The code point counts only for a well-formed sequence and the broken length only for a
        // broken one, so the unused column of a row is not compared. For E2 82 the length is 0 and
        // the broken length 2, because both bytes could still begin a character; for E0 80 80 it
        // is 1, because 80 can't follow E0.
        if (c.length > 0)
            EXPECT_EQ(std::uint32_t(sequence.codePoint), std::uint32_t(c.codePoint));
        else
            EXPECT_EQ(sequence.brokenLength, c.broken);
    }
}

TEST(Utf8, EncodingReadsBackAtEveryLengthBoundary)
{
    // The values stand in pairs on both sides of each change in length: 7F takes one byte and 80
    // two, 7FF two and 800 three, FFFF three and 10000 four.
    for (const char32_t c : {0x0, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}) {
        std::string bytes;
        text::AppendUtf8(c, bytes);
        const text::Utf8Sequence sequence = text::DecodeUtf8(bytes);
        EXPECT_EQ(sequence.length, bytes.size()) << std::hex << std::uint32_t(c);
        EXPECT_EQ(std::uint32_t(sequence.codePoint), std::uint32_t(c)) << std::hex << std::uint32_t(c);
    }
}

TEST(Latin1Text, FromUtf8KeepsWhatFitsAndMarksTheRest)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string latin1;
    };
    // A character beyond FF gives one mark however many bytes it has, while a broken sequence
    // gives one for each broken start. The surrogate ED A0 80 therefore gives three: ED is broken
    // after one byte, and the two bytes behind it are strays.
    const Case cases[] = {
        {"ascii", "XIncludeFile \"a.pbi\"", "XIncludeFile \"a.pbi\""},
        {"two-byte letters", "caf\xc3\xa9 \xc3\xbf", "caf\xe9 \xff"},
        {"beyond latin-1", "\xe2\x82\xac and \xf0\x9f\x98\x80", "? and ?"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"cut-off sequence at the end", "a\xc3", "a?"},
        {"lead byte followed by ascii",
         "\xe2"
         "ab",
         "?ab"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        // An overlong NUL must not reach the receiver as a NUL.
        {"overlong form", "a\xc0\x80z", "a??z"},
        {"surrogate", "a\xed\xa0\x80z", "a???z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::Utf8ToLatin1(c.utf8), c.latin1) << c.name;
}

TEST(Latin1Text, RoundTripsEveryLatin1Byte)
{
    std::string all;
    // Starts at 1; the NUL has its own row in the table above.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(text::Utf8ToLatin1(text::Latin1ToUtf8(all)), all);
}

TEST(Windows1252Text, EveryByteBecomesOneDistinctCharacter)
{
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    // 81, 8D, 8F, 90 and 9D have no character in this code page and keep their own value as the
    // code point, so they stay distinct too.
    const Case cases[] = {
        {'A', U'A'},    {0x80, 0x20AC}, {0x81, 0x81},   {0x8A, 0x0160}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90},
        {0x92, 0x2019}, {0x9D, 0x9D},   {0x9F, 0x0178}, {0xA0, 0xA0},   {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        const std::string utf8 = text::Windows1252ToUtf8(std::string(1, static_cast<char>(c.byte)));
        const text::Utf8Sequence sequence = text::DecodeUtf8(utf8);
        // Equal lengths mean that the byte became exactly one character with nothing behind it.
        EXPECT_EQ(sequence.length, utf8.size()) << int(c.byte);
        EXPECT_EQ(std::uint32_t(sequence.codePoint), std::uint32_t(c.codePoint)) << int(c.byte);
    }
    // No two bytes share a character, so no byte is lost.
    std::set<std::string> seen;
    for (int byte = 0; byte < 256; ++byte)
        seen.insert(text::Windows1252ToUtf8(std::string(1, static_cast<char>(byte))));
    EXPECT_EQ(seen.size(), 256u);
}

TEST(AsciiText, TellsPlainAsciiFromEverythingElse)
{
    EXPECT_TRUE(text::IsAscii(""));
    // The length is given, so that the NUL and the 7F behind it are part of the text; both count
    // as ASCII.
    EXPECT_TRUE(text::IsAscii(std::string("a\0\x7F", 3)));
    EXPECT_FALSE(text::IsAscii("caf\xc3\xa9"));
    EXPECT_FALSE(text::IsAscii("\x80"));
}

} // namespace
