// The ANSI code page is the system's own (CP_ACP), as Windows programs read and write it.
#include "platform/code_page.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <limits>

namespace platform {

std::string AnsiToUtf8(std::string_view ansi)
{
    if (ansi.empty() || ansi.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int size = static_cast<int>(ansi.size());
    const int wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, text.data(), wide);
    return win32::Narrow(text);
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    // Invalid UTF-8 arrives here as U+FFFD, which no ANSI code page holds.
    const std::wstring text = win32::Widen(utf8);
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4))
        return {};
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, "?", nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, out.data(), bytes, "?", nullptr);
    return out;
}

} // namespace platform
