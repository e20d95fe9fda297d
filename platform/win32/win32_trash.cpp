// The Recycle Bin, through the shell's file operation with undo allowed, only where the drive has one.
#include "platform/trash.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace platform {
namespace {

DWORD AttributesOf(const std::wstring& path)
{
    return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
}

// The shell deletes for good, without a word, what its Recycle Bin cannot
// take; so the drive is asked first whether it has one at all.
bool HasRecycleBin(const std::wstring& path)
{
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH))
        return false;
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    return SHQueryRecycleBinW(root, &info) == S_OK;
}

} // namespace

TrashOutcome MoveToTrash(const std::string& path, std::string& why)
{
    why.clear();
    std::wstring item = win32::Widen(path);
    for (wchar_t& c : item)
        c = c == L'/' ? L'\\' : c;
    while (item.size() > 1 && item.back() == L'\\')
        item.pop_back();
    if (AttributesOf(item) == INVALID_FILE_ATTRIBUTES)
        return TrashOutcome::NoTrash;
    if (!HasRecycleBin(item)) {
        why = "the drive has no Recycle Bin";
        return TrashOutcome::NoTrash;
    }
    std::wstring from = item;
    from.push_back(L'\0'); // the list of paths ends with a second zero
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = GetActiveWindow();
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // Whatever the Recycle Bin still refuses, the shell then asks about
    // before it destroys it, rather than destroying it silently.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
    const int result = SHFileOperationW(&operation);
    if (result != 0 || operation.fAnyOperationsAborted) {
        why = "the shell's file operation gave up (" + std::to_string(result) + ")";
        return TrashOutcome::NoTrash;
    }
    // Checked: the item is gone from its folder.
    return AttributesOf(item) == INVALID_FILE_ATTRIBUTES ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
}

} // namespace platform
