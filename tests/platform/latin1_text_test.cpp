// The conversions between UTF-8 and the ISO 8859-1 text of the STRING clipboard format.
#include "platform/x11/x11_clipboard_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A whole character outside Latin-1 becomes one "?", be it three bytes or four, while a broken
// sequence costs only its stray byte: "\xe2" before "ab" gives "?ab".
TEST(Latin1Text, FromUtf8KeepsWhatFitsAndMarksTheRest)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string latin1;
    };
    const Case cases[] = {
        {"ascii", "XIncludeFile \"a.pbi\"", "XIncludeFile \"a.pbi\""},
        {"two-byte letters", "caf\xc3\xa9 \xc3\xbf", "caf\xe9 \xff"},
        {"beyond latin-1", "\xe2\x82\xac and \xf0\x9f\x98\x80", "? and ?"},
        {"stray continuation byte", "a\x80" "b", "a?b"},
        {"cut-off sequence at the end", "a\xc3", "a?"},
        {"lead byte followed by ascii", "\xe2" "ab", "?ab"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::x11::Utf8ToLatin1(c.utf8), c.latin1) << c.name;
}

TEST(Latin1Text, RoundTripsEveryLatin1Byte)
{
    std::string all;
    // Starts at 1, as the table above covers NUL. In UTF-8 the 255 bytes become 383: 127 stay
    // single and 128 take two each.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(platform::x11::Utf8ToLatin1(platform::x11::Latin1ToUtf8(all)), all);
}

} // namespace
