// UTF-8 (the portable code's paths and texts) to and from the UTF-16 of the wide Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Invalid UTF-8 becomes U+FFFD, so a name that cannot be said finds nothing
// rather than some other file.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace platform::win32
