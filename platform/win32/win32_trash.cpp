// The Recycle Bin, through the shell's file operation with undo allowed.
#include "platform/trash.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace platform {
namespace {

std::wstring WithoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

DWORD AttributesOf(const std::wstring& path)
{
    return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
}

// One path into the Recycle Bin, silently; false when the shell would not.
bool Recycle(const std::wstring& path)
{
    std::wstring from = path;
    from.push_back(L'\0'); // the list of paths ends with a second zero
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted
        && AttributesOf(path) == INVALID_FILE_ATTRIBUTES;
}

bool HoldsReadOnlyFile(const std::wstring& folder)
{
    WIN32_FIND_DATAW item{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &item);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        const std::wstring name = item.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const bool link = (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found = !link && HoldsReadOnlyFile(folder + L"\\" + name);
        else
            found = (item.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    } while (!found && FindNextFileW(find, &item));
    FindClose(find);
    return found;
}

// Each file that may go goes on its own; read-only ones and their folders stay.
TrashOutcome RecycleAroundReadOnlyFiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW item{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &item);
    if (find == INVALID_HANDLE_VALUE)
        return TrashOutcome::Kept;
    do {
        const std::wstring name = item.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring child = folder + L"\\" + name;
        const bool link = (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link && HoldsReadOnlyFile(child))
            RecycleAroundReadOnlyFiles(child);
        else if (!(item.dwFileAttributes & FILE_ATTRIBUTE_READONLY) || link)
            Recycle(child);
    } while (FindNextFileW(find, &item));
    FindClose(find);
    return TrashOutcome::Kept;
}

} // namespace

TrashOutcome MoveFileToTrash(const std::string& path)
{
    const std::wstring wide = win32::Widen(path);
    const DWORD attributes = AttributesOf(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TrashOutcome::NoTrash;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (attributes & FILE_ATTRIBUTE_READONLY))
        return TrashOutcome::Kept;
    return Recycle(wide) ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
}

TrashOutcome MoveFolderToTrash(const std::string& path)
{
    const std::wstring folder = WithoutTrailingSeparators(win32::Widen(path));
    const DWORD attributes = AttributesOf(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TrashOutcome::NoTrash;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (link || !HoldsReadOnlyFile(folder))
        return Recycle(folder) ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
    return RecycleAroundReadOnlyFiles(folder);
}

} // namespace platform
