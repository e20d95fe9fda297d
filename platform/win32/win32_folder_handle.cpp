// A folder held open without delete sharing, so that it cannot be renamed or replaced while an operation runs in it.
#include "platform/folder_handle.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

using win32::Widen;

// Opens a folder, either directly or by walking down part by part from a root, and then works on
// its entries by plain name only. The handle pins the folder while the entries are reached through
// text built from path_, so native_ and path_ are set and moved together. Status classifies an
// entry, and the walk, ReadFile and ReplaceContent all rely on its answer before they go on.
// Failure shows as a folder that is not open, a status left as constructed, MoveOutcome::Failed or
// false.
HANDLE Native(std::intptr_t native)
{
    return reinterpret_cast<HANDLE>(native);
}

// Reading and writing are shared, deleting and renaming are not: while the
// handle is open the folder stays where and what it is.
HANDLE OpenHeld(const std::wstring& path)
{
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. A link at the path is
    // followed here, so OpenBelow has to check the kind of each part first.
    return CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsPlainName(const std::string& name)
{
    // A separator would lead out of the folder, a colon could name a drive or a file's alternate
    // stream, and a NUL would cut the path short at c_str().
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos
        && name.find('\0') == std::string::npos;
}

std::string Child(const std::string& folder, const std::string& name)
{
    // A root such as "C:\" already ends in a separator: with "a" it gives "C:\a".
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        return folder + name;
    return folder + "\\" + name;
}

FileStamp StampOf(const WIN32_FILE_ATTRIBUTE_DATA& data, std::uint64_t index)
{
    // The size comes in two halves: high 1 and low 0 make 4294967296 bytes.
    const auto size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const auto written =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return {static_cast<std::int64_t>(size), static_cast<std::int64_t>(written) * 100, index};
}

} // namespace

FolderHandle::~FolderHandle()
{
    if (IsOpen())
        CloseHandle(Native(native_));
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : native_(other.native_), path_(std::move(other.path_))
{
    // The source gives up the handle, so that it is closed once only.
    other.native_ = kNone;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    // A move onto itself would otherwise close the handle it is about to keep.
    if (this != &other) {
        if (IsOpen())
            CloseHandle(Native(native_));
        native_ = other.native_;
        path_ = std::move(other.path_);
        other.native_ = kNone;
    }
    return *this;
}

FolderHandle FolderHandle::Open(const std::string& path)
{
    FolderHandle folder;
    const HANDLE handle = OpenHeld(Widen(path));
    if (handle != INVALID_HANDLE_VALUE) {
        folder.native_ = reinterpret_cast<std::intptr_t>(handle);
        // The path is kept only beside an open handle; on failure the returned folder is simply
        // not open.
        folder.path_ = path;
    }
    return folder;
}

// Opens each part in turn while its parent is held. "a//b" gives "a", an empty part that is
// skipped, then "b"; an empty relative path gives the root itself.
FolderHandle FolderHandle::OpenBelow(const std::string& root, const std::string& relative)
{
    FolderHandle folder = Open(root);
    std::size_t start = 0;
    while (folder.IsOpen() && start < relative.size()) {
        std::size_t end = relative.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        // The folder above is held, so the name cannot change between the look and the open.
        FolderHandle below;
        // A link, a file, a missing entry or ".." leaves below closed, which ends the loop and
        // makes the whole call fail.
        if (IsPlainName(name) && folder.Status(name).kind == EntryKind::Folder)
            below = Open(Child(folder.path_, name));
        // The assignment closes the parent only now, after the child is open.
        folder = std::move(below);
    }
    return folder;
}

// Compares volume and file index rather than paths, so two spellings of one folder match. A closed
// handle or a failed query counts as different.
bool FolderHandle::IsSameFolder(const FolderHandle& other) const
{
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return IsOpen() && other.IsOpen() && GetFileInformationByHandle(Native(native_), &a)
        && GetFileInformationByHandle(Native(other.native_), &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
        && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

EntryStatus FolderHandle::Status(const std::string& name) const
{
    EntryStatus status;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!IsOpen() || !IsPlainName(name)
        || !GetFileAttributesExW(Widen(Child(path_, name)).c_str(), GetFileExInfoStandard, &data))
        return status;
    const DWORD attributes = data.dwFileAttributes;
    // The link test comes first, because a link to a folder carries the directory attribute too.
    status.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Link
        : (attributes & FILE_ATTRIBUTE_DIRECTORY)             ? EntryKind::Folder
                                                              : EntryKind::File;
    status.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0 && status.kind != EntryKind::Link;
    if (status.kind == EntryKind::File) {
        FileStamp stamp;
        if (RegularFileStamp(Child(path_, name), stamp))
            status.stamp = stamp;
        else
            status.stamp = StampOf(data, 0);
        // Access 0 is enough to query the file and asks for no read or write rights.
        const HANDLE file =
            CreateFileW(Widen(Child(path_, name)).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        if (file != INVALID_HANDLE_VALUE) {
            // More than one hard link means that the same content is also reached under another
            // name.
            status.shared = GetFileInformationByHandle(file, &info) && info.nNumberOfLinks > 1;
            CloseHandle(file);
        }
    }
    return status;
}

MoveOutcome FolderHandle::Move(const std::string& name, const FolderHandle& into, const std::string& newName) const
{
    if (!IsOpen() || !into.IsOpen() || !IsPlainName(name) || !IsPlainName(newName))
        return MoveOutcome::Failed;
    return MoveWithoutReplacing(Child(path_, name), Child(into.path_, newName));
}

// The limit is inclusive: 10 takes a file of 10 bytes and refuses one of 11. The stamp from the
// read must equal the one from Status, so a file changed in between is refused, with bytes left
// empty.
bool FolderHandle::ReadFile(const std::string& name, std::size_t limit, std::string& bytes, FileStamp& stamp) const
{
    bytes.clear();
    const EntryStatus status = Status(name);
    if (status.kind != EntryKind::File || status.stamp.size < 0
        || static_cast<std::uint64_t>(status.stamp.size) > limit)
        return false;
    if (!ReadFileHead(Child(path_, name), limit, bytes, stamp) || !(stamp == status.stamp)) {
        bytes.clear();
        return false;
    }
    return true;
}

bool FolderHandle::ReplaceContent(const std::string& name, const FileStamp& expected, std::string_view bytes) const
{
    const EntryStatus status = Status(name);
    // A file with other hard links is refused, since putting a new file in its place would leave
    // the other names on the old content.
    if (status.kind != EntryKind::File || status.readOnly || status.shared
        || !SameFileAndContent(status.stamp, expected))
        return false;
    // WriteFileAtomically writes beside the file and removes its temporary
    // file on any failure.
    return WriteFileAtomically(Child(path_, name), bytes);
}

} // namespace platform
