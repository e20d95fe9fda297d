// %APPDATA% and the IDE's "PureBasic" folder in it.
#include "platform/user_folders.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {

std::string ApplicationDataFolder()
{
    // The variable first: it is the same folder, and a test can move it.
    std::wstring folder;
    if (const wchar_t* value = _wgetenv(L"APPDATA"); value != nullptr)
        folder = value;
    if (folder.empty()) {
        wchar_t known[MAX_PATH] = {};
        if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, known) == S_OK)
            folder = known;
    }
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return win32::Narrow(folder);
}

std::string PureBasicSettingsFolder()
{
    const std::string base = ApplicationDataFolder();
    return (base.empty() ? std::string("\\") : base) + "PureBasic\\";
}

const char* IdePreferencesFileName()
{
    return "PureBasic.prefs";
}

const char* IdeDefaultEditorFont()
{
    // Every Windows since Vista has it.
    return "Consolas";
}

} // namespace platform
