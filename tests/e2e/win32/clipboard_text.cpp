// Prints the Windows clipboard's CF_UNICODETEXT as UTF-8, byte for byte: what
// reaches X11 from Wine has its line ends changed on the way.
#include <windows.h>

#include <cwchar>
#include <string>

int main()
{
    std::string utf8;
    if (OpenClipboard(nullptr)) {
        if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(GlobalLock(block))) {
                const int length = static_cast<int>(wcsnlen(text, GlobalSize(block) / sizeof(wchar_t)));
                const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
                utf8.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
                if (bytes > 0)
                    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
    }
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    return 0;
}
