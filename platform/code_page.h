// Conversion between UTF-8 and the ANSI code page in which PureBasic's non-Unicode sources are written.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// On Windows the ANSI code page is the system's own (CP_ACP). On Linux it is
// Windows-1252, whatever the local locale says: that is the code page of the
// machines PureBasic's ANSI sources come from. Its five undefined bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the characters of the same value, as Windows
// itself decodes them, so no byte is ever lost.
std::string AnsiToUtf8(std::string_view ansi);

// The reverse, for writing ANSI files: a character the code page cannot hold
// becomes "?", and so does every byte that is not valid UTF-8.
std::string Utf8ToAnsi(std::string_view utf8);

} // namespace platform
