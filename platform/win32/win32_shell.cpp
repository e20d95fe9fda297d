// Starting programs with CreateProcessW and opening everything else with ShellExecuteW.
#include "platform/shell.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cwctype>

namespace platform {
namespace {

// CreateProcessW starts any executable image whatever its name says, and
// library files come from other people: only a file that says it is a
// program (".exe") is started, everything else goes to the shell's opener.
bool NamesProgram(const std::wstring& path)
{
    if (path.size() < 5)
        return false;
    std::wstring extension = path.substr(path.size() - 4);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    if (extension != L".exe")
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The extensions the shell runs rather than opens: those of %PATHEXT% and a few more.
bool IsStartedByTheShell(const std::wstring& path)
{
    const auto dot = path.find_last_of(L".\\/");
    if (dot == std::wstring::npos || path[dot] != L'.')
        return false;
    std::wstring extension = path.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towupper(c));
    std::wstring known =
        L".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC;.MSI;.LNK;.PIF;.SCR;.CPL;.PS1;.HTA;.REG";
    if (const wchar_t* pathExt = _wgetenv(L"PATHEXT"))
        known += L";" + std::wstring(pathExt);
    for (wchar_t& c : known)
        c = static_cast<wchar_t>(std::towupper(c));
    known += L";";
    return known.find(extension + L";") != std::wstring::npos;
}

} // namespace

bool StartProgram(const std::string& path)
{
    std::wstring program = win32::Widen(path);
    const bool quoted = !program.empty() && program.front() == L'"';
    const std::wstring bare = quoted ? program.substr(1, program.find(L'"', 1) - 1) : program;
    if (!NamesProgram(bare))
        return false;
    std::wstring commandLine = quoted ? program : L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &child))
        return false;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return true;
}

bool StartProgramWith(const std::string& program, const std::string& argument)
{
    const std::wstring path = win32::Widen(program);
    if (!NamesProgram(path))
        return false;
    // The one argument in quotes, as PureBasic programs split their command line.
    std::wstring commandLine = L"\"" + path + L"\" \"" + win32::Widen(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &startup, &child))
        return false;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return true;
}

// The shell answers before it returns: nothing is told later.
bool OpenFileWithDesktop(const std::string& path, OpenFailedLater)
{
    const std::wstring wide = win32::Widen(path);
    // The shell's "open" of a program, a script or a link starts it: such a
    // file is never handed over.
    if (wide.empty() || IsStartedByTheShell(wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

bool OpenWithDesktop(const std::string& target, OpenFailedLater)
{
    const std::wstring wide = win32::Widen(target);
    if (wide.empty())
        return false;
    // The target's folder is the working folder when it names one after its
    // first character; otherwise the current folder.
    const auto slash = wide.find_last_of(L'\\');
    const std::wstring folder = slash != std::wstring::npos && slash > 0 ? wide.substr(0, slash + 1) : std::wstring();
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, nullptr, wide.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
    return result > 32;
}

} // namespace platform
