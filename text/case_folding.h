// Lower-casing as keywords are compared and find matches: ASCII by bit
// tricks, eight bytes at once where it can, the rest by Qt's Unicode tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// An ASCII capital made small; every other byte stays as it is.
constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Eight bytes, each below 0x80, with their capitals made small: a byte from
// 'A' to 'Z' is one that adding 0x80 - 'A' lifts to 0x80 and adding
// 0x80 - 'Z' - 1 does not, and 0x20 is its lower-case bit.
constexpr std::uint64_t LowerAscii8(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t atLeastA = bytes + kOnes * (0x80 - 'A');
    const std::uint64_t aboveZ = bytes + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t capitals = atLeastA & ~aboveZ & (kOnes * 0x80);
    return bytes | (capitals >> 2);
}

// Appends the lower-case form of UTF-8 text to out: full Unicode lower-casing,
// the same result as QString::toLower. Bytes that are not valid UTF-8 pass
// through unchanged, so they can never match a lowered word.
void AppendLowerUtf8(std::string_view text, std::string& out);

// The lower-case form of UTF-8 text, as AppendLowerUtf8 makes it; code is
// mostly ASCII, which is lowered eight bytes at a time.
std::string LowerUtf8(std::string_view text);

} // namespace text
