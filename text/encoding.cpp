// UTF-8 read and written by the strict rules, and the single-byte code pages
// Quillbox meets (Latin-1, Windows-1252) turned into UTF-8.
#include "text/encoding.h"

#include <algorithm>

namespace text {
namespace {

// Windows-1252's characters for 0x80..0x9F; 0 marks the undefined bytes.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

// The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass as
// below 0x80. Empty input counts as ASCII.
bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    // Bytes from 0x80 up take two bytes each in UTF-8; the extra eighth covers text with few of
    // them, and denser text merely makes the string grow.
    out.reserve(latin1.size() + latin1.size() / 8);
    for (const char c : latin1)
        AppendUtf8(static_cast<unsigned char>(c), out);
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        char32_t code = byte;
        // Byte 0x80 is looked up as U+20AC, while 0x81 finds 0 in the table and keeps its own
        // value, U+0081.
        if (byte >= 0x80 && byte <= 0x9F && kWindows1252High[byte - 0x80] != 0)
            code = kWindows1252High[byte - 0x80];
        AppendUtf8(code, out);
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Sequence sequence = DecodeUtf8(utf8);
        if (sequence.length == 0) {
            out.push_back('?');
            utf8.remove_prefix(1);
            continue;
        }
        // One "?" stands for a whole character here: U+20AC turns three bytes into one, and U+00E9
        // becomes the byte E9.
        out.push_back(sequence.codePoint <= 0xFF ? static_cast<char>(sequence.codePoint) : '?');
        utf8.remove_prefix(sequence.length);
    }
    return out;
}

} // namespace text
