// UTF-8 read and written by the strict rules, and the single-byte code pages
// Quillbox meets (Latin-1, Windows-1252) turned into UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// One UTF-8 sequence read at the start of some bytes.
struct Utf8Sequence {
    // The bytes of a well-formed sequence; 0 when the bytes there are not one.
    std::size_t length = 0;
    // When length is 0: the bytes of the longest start of a sequence that
    // could still have been well-formed (at least 1), so that a caller may
    // mark each broken start once.
    std::size_t brokenLength = 1;
    char32_t codePoint = 0;
};

// The bytes of the well-formed sequences that each byte can lead: 1 for
// ASCII, 0 for a continuation byte and for one that leads none (C0, C1 and
// F5 to FF could lead only overlong or too large sequences).
inline constexpr std::array<unsigned char, 256> kSequenceLengths = [] {
    std::array<unsigned char, 256> lengths{};
    for (int b = 0; b < 256; ++b)
        lengths[static_cast<std::size_t>(b)] = b < 0x80 ? 1
            : b < 0xC2                                  ? 0
            : b < 0xE0                                  ? 2
            : b < 0xF0                                  ? 3
            : b < 0xF5                                  ? 4
                                                        : 0;
    return lengths;
}();

// The length of the sequence a byte leads, 1 for a byte that leads none: a
// stray byte is stepped over on its own.
inline std::size_t SequenceLength(unsigned char lead)
{
    return kSequenceLengths[lead] != 0 ? kSequenceLengths[lead] : 1;
}

// Well-formed means the shortest form, no surrogate and nothing above
// U+10FFFF: the second byte's range is narrowed for the leads where these
// could start, so that no sequence needs decoding twice.
inline Utf8Sequence DecodeUtf8(std::string_view bytes)
{
    Utf8Sequence result;
    if (bytes.empty())
        return result;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 < 0x80) {
        result.length = 1;
        result.codePoint = b0;
        return result;
    }
    const std::size_t length = kSequenceLengths[b0];
    if (length == 0)
        return result;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = b0 & (0x7F >> length);
    if (b0 == 0xE0)
        low = 0xA0; // overlong below U+0800
    else if (b0 == 0xED)
        high = 0x9F; // surrogates
    else if (b0 == 0xF0)
        low = 0x90; // overlong below U+10000
    else if (b0 == 0xF4)
        high = 0x8F; // above U+10FFFF
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            result.brokenLength = i;
            return result;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) {
            result.brokenLength = i;
            return result;
        }
        value = (value << 6) | (b & 0x3F);
    }
    result.length = length;
    result.codePoint = value;
    return result;
}

// Appends the UTF-8 form of a code point (a scalar value: no surrogate).
inline void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// True when no byte is above 0x7F: such text is the same in every code page here.
bool IsAscii(std::string_view bytes);

// Every byte is the code point of its value.
std::string Latin1ToUtf8(std::string_view latin1);

// Windows-1252; its five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become
// the C1 controls of the same value, as Windows itself reads them, so that no
// byte is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// A character above U+00FF becomes "?", and so does every byte that is not
// part of a well-formed sequence.
std::string Utf8ToLatin1(std::string_view utf8);

} // namespace text
