// The local (not roaming) application-data folder keeps caches on Windows.
#include "platform/cache_folder.h"

#include "platform/private_folder.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

namespace platform {
namespace {

bool MakeFolder(const std::wstring& path)
{
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::string CacheFolder()
{
    std::wstring base;
    if (const wchar_t* value = _wgetenv(L"LOCALAPPDATA"); value != nullptr)
        base = value;
    if (base.empty()) {
        wchar_t known[MAX_PATH] = {};
        if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, known)
            != S_OK)
            return {};
        base = known;
    }
    if (base.back() != L'\\' && base.back() != L'/')
        base += L'\\';
    const std::wstring folder = base + L"Quillbox";
    // A junction or link put in its place could lead anywhere: then there is no cache.
    if (!MakeFolder(folder) || !IsPrivateFolder(win32::Narrow(folder + L"\\")))
        return {};
    return win32::Narrow(folder + L"\\");
}

} // namespace platform
