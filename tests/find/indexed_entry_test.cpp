// What an entry's text becomes for searching: lowered as keywords are compared, line ends without their CR.
#include "find/indexed_entry.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

using namespace find;

// ASCII lowered one byte at a time: what the bulk path must agree with.
std::string Expected(std::string_view text, bool dropCr)
{
    std::string out;
    for (char c : text) {
        if (dropCr && c == '\r')
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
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
        EXPECT_EQ(LowerText(text), Expected(text, false));
        EXPECT_EQ(std::string_view(RecordOfText(text).lowerText), Expected(text, true));
    }
}

TEST(IndexedEntry, UnicodeRunsBetweenAsciiWordsKeepTheirPlace)
{
    struct Case {
        const char* text;
        const char* lowered; // as searched: no CR
    };
    const Case cases[] = {
        {"\xC3\x9C"
         "BERLAUF und MEHR\r\n",
         "\xC3\xBC"
         "berlauf und mehr\n"},
        {"ABCDEFGH\xC3\x84"
         "BCDEFGH\r\nIJKLMNOP",
         "abcdefgh\xC3\xA4"
         "bcdefgh\nijklmnop"},
        {"Line\r\nLine\r\n\xCE\xA3\xCE\xA3\xCE\xA3\xCE\xA3 SIGMA\r\n",
         "line\nline\n\xCF\x83\xCF\x83\xCF\x83\xCF\x83 sigma\n"},
        {"\xE1\xBA\x9E"
         "STRASSE ist LANG",
         "\xC3\x9F"
         "strasse ist lang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string_view(RecordOfText(c.text).lowerText), c.lowered);
        EXPECT_EQ(LowerText(c.text), QString::fromUtf8(c.text).toLower().toStdString());
    }
}

} // namespace
