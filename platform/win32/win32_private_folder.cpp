// A private folder's files on Windows: reparse points (links, junctions) are never opened through, and a new file
// takes the old one's place with MoveFileEx, which replaces a link itself.
#include "platform/private_folder.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform {

namespace {

using win32::Widen;

// Reads, writes, lists and removes plain files, turning away links and folders where it opens or
// lists. A reader checks the file once in Open, through the handle that ReadAt and MarkUsed then
// use. A writer goes through Begin, any number of Write calls and Commit, filling a temporary file
// that takes the final name only at the end. Until then temp_ names a file to be deleted, and a
// failure, a new Begin or the destructor discards it.
HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

constexpr std::intptr_t kNone = -1;

std::wstring WithoutTrailingSeparator(const std::string& folder)
{
    std::wstring path = Widen(folder);
    // Three characters are kept so that "C:\" stays the drive's root; "C:" alone would mean the
    // current folder on that drive.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// 100 ns steps since 1601, as ns since 1970.
std::int64_t UnixNs(const FILETIME& time)
{
    const auto ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Subtracting first keeps present-day times within 64 bits. 116444736010000000 leaves 10000000
    // steps, which is 1000000000 ns, one second into 1970.
    return (static_cast<std::int64_t>(ticks) - 116444736000000000ll) * 100;
}

} // namespace

bool IsPrivateFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(WithoutTrailingSeparator(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

PrivateFileReader::~PrivateFileReader()
{
    if (handle_ != kNone)
        CloseHandle(Handle(handle_));
}

bool PrivateFileReader::Open(const std::string& path, std::size_t limit)
{
    // A reader can be opened again; the earlier file is closed first, even if the new one then
    // fails.
    if (handle_ != kNone)
        CloseHandle(Handle(handle_));
    handle_ = kNone;
    size_ = 0;
    // FILE_WRITE_ATTRIBUTES is there for MarkUsed, which sets a file time. Sharing deletion lets
    // the file be removed while it is being read. A link is opened as itself, so the attribute
    // check below can see it.
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    // Evaluated at each call, so it must not be used before info has been filled; the order of the
    // conditions below sees to that.
    const auto size = [&] { return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow; };
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) || size() > limit) {
        CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = static_cast<std::size_t>(size());
    return true;
}

// Returns fewer than n bytes at the end of the file, on an error or when nothing is open.
std::size_t PrivateFileReader::ReadAt(std::uint64_t offset, char* to, std::size_t n) const
{
    std::size_t got = 0;
    while (handle_ != kNone && got < n) {
        const std::size_t left = n - got;
        OVERLAPPED at{};
        // The offset travels with each read, in two halves: 0x100000005 becomes Offset 5 and
        // OffsetHigh 1.
        at.Offset = static_cast<DWORD>((offset + got) & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        DWORD read = 0;
        // ReadFile counts in a DWORD, so large reads go in steps of at most 1 GiB. A read of 0
        // bytes has to stop the loop, or it would never end.
        if (!ReadFile(Handle(handle_), to + got, left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left), &read, &at)
            || read == 0)
            break;
        got += read;
    }
    return got;
}

void PrivateFileReader::MarkUsed()
{
    if (handle_ == kNone)
        return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The last of the three times is the last write, the one PrivateFilesIn reports.
    SetFileTime(Handle(handle_), nullptr, nullptr, &now);
}

PrivateFileWriter::~PrivateFileWriter()
{
    Discard();
}

// Closes before deleting, because the temporary file is opened without any sharing. With nothing
// begun, or after a successful Commit, it does nothing.
void PrivateFileWriter::Discard()
{
    if (handle_ != kNone)
        CloseHandle(Handle(handle_));
    handle_ = kNone;
    if (!temp_.empty())
        DeleteFileW(Widen(temp_).c_str());
    temp_.clear();
}

bool PrivateFileWriter::Begin(const std::string& path)
{
    Discard();
    path_ = path;
    // CREATE_NEW refuses any name already there, a link included.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name lies beside the target. For "cache" in process 42 the first try is
        // "cache.new42-0", the next "cache.new42-1".
        temp_ = path + ".new" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        HANDLE file =
            CreateFileW(Widen(temp_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return true;
        }
        // Only a name already taken is worth another number.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    // No file was created, so Discard must not find a name here and delete someone else's file.
    temp_.clear();
    return false;
}

// After a failure the handle is gone, so later Write calls and Commit return false as well.
bool PrivateFileWriter::Write(std::string_view bytes)
{
    while (handle_ != kNone && !bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(Handle(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) {
            Discard();
            return false;
        }
        bytes.remove_prefix(written);
    }
    return handle_ != kNone;
}

bool PrivateFileWriter::Commit()
{
    if (handle_ == kNone)
        return false;
    // The handle shares nothing, so it must be closed before the file can be renamed.
    const bool closed = CloseHandle(Handle(handle_)) != 0;
    handle_ = kNone;
    // If this fails, the temporary file is dropped and the target is not replaced.
    if (!closed || !MoveFileExW(Widen(temp_).c_str(), Widen(path_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

std::vector<PrivateFile> PrivateFilesIn(const std::string& folder)
{
    std::vector<PrivateFile> files;
    WIN32_FIND_DATAW item{};
    HANDLE find = FindFirstFileW((WithoutTrailingSeparator(folder) + L"\\*").c_str(), &item);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        // This also skips "." and ".."; continue still runs the loop's condition, which fetches
        // the next entry.
        if (item.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        files.push_back({win32::Narrow(item.cFileName),
                         (static_cast<std::uint64_t>(item.nFileSizeHigh) << 32) | item.nFileSizeLow,
                         UnixNs(item.ftLastWriteTime)});
    } while (FindNextFileW(find, &item));
    FindClose(find);
    return files;
}

// A link is removed itself, not its target. A missing file gives false.
bool RemovePrivateFile(const std::string& path)
{
    return DeleteFileW(Widen(path).c_str()) != 0;
}

} // namespace platform
