// A folder's names through FindFirstFileW, in the file system's own order
// (NTFS keeps them sorted without regard to case, as the IDE's own dialogs show them).
#include "platform/directory_listing.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <memory>

namespace platform {
namespace {

struct OpenFolder {
    std::wstring pattern;
};

} // namespace

FolderListing::FolderListing(const std::string& folder)
{
    std::wstring wide = win32::Widen(folder);
    if (wide.empty())
        return;
    // The folder itself, opened only to learn which one it is.
    HANDLE self = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (self == INVALID_HANDLE_VALUE) {
        // Past MAX_PATH most calls say only that the path was not found.
        const DWORD error = GetLastError();
        pathTooLong_ = error == ERROR_FILENAME_EXCED_RANGE
            || (wide.size() >= std::size_t{MAX_PATH} && error == ERROR_PATH_NOT_FOUND);
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(self, &info) != 0;
    CloseHandle(self);
    if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    identity_ = {info.dwVolumeSerialNumber,
                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (wide.back() != L'\\' && wide.back() != L'/')
        wide += L'\\';
    handle_ = new OpenFolder{wide + L"*"};
}

FolderListing::~FolderListing()
{
    delete static_cast<OpenFolder*>(handle_);
}

bool FolderListing::ReadNames(std::vector<ListedName>& names)
{
    names.clear();
    if (handle_ == nullptr)
        return false;
    WIN32_FIND_DATAW item{};
    HANDLE find = FindFirstFileW(static_cast<OpenFolder*>(handle_)->pattern.c_str(), &item);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring_view name = item.cFileName;
        if (name == L"." || name == L"..")
            continue;
        names.push_back({win32::Narrow(name), (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &item));
    FindClose(find);
    return true;
}

bool ListingOrderLess(const std::string& a, const std::string& b)
{
    const std::wstring wa = win32::Widen(a);
    const std::wstring wb = win32::Widen(b);
    const int order =
        CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()), TRUE);
    if (order != CSTR_EQUAL)
        return order == CSTR_LESS_THAN;
    return a < b;
}

} // namespace platform
