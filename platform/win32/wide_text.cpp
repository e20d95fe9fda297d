// Conversions through the system's own UTF-8 code page.
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <limits>

namespace platform::win32 {

// Both directions ask the system twice: first without a buffer to learn the length, then to fill a
// string of just that length. Input that is empty, too long for an int or refused by the system
// gives an empty string.
std::wstring Widen(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int size = static_cast<int>(utf8.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), wide);
    return out;
}

std::string Narrow(std::wstring_view utf16)
{
    // A UTF-16 unit becomes at most three UTF-8 bytes, so this tighter limit keeps the byte count
    // within int too.
    if (utf16.empty() || utf16.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4))
        return {};
    const int size = static_cast<int>(utf16.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

} // namespace platform::win32
