// Files and folders by path, through the wide-character calls, so that any
// name Windows can hold works; the portable code's UTF-8 paths are converted
// at the door.
#include "platform/file_system.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
// The portable DeleteFile below is not the macro for DeleteFileW.
#undef DeleteFile

#include <functional>
#include <string>

namespace platform {
namespace {

using win32::Widen;

// Closes a handle when it goes; INVALID_HANDLE_VALUE and nullptr are no handle.
class Handle {
public:
    // Takes over the handle, which must not be closed elsewhere; a failed open may be passed in as
    // it is, and IsOpen then says so.
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (IsOpen())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    // For writers, which need to know whether closing worked; the destructor drops that answer.
    // Call it on an open handle only. The member is reset even after a failure, so the destructor
    // does not close the same handle a second time.
    bool Close()
    {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// WriteFile counts in a DWORD, so large data goes in pieces of at most 1 GiB: 2.5 GiB is written
// as 1, 1 and 0.5. A write that reports success but takes no bytes counts as failure, or the loop
// would never end. Empty input succeeds without a call.
bool WriteAll(HANDLE file, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

// The slash stays on the result: "C:\a.txt" gives "C:\", since a bare "C:" would mean the current
// folder of that drive. A name without any slash gives ".", the working folder.
std::wstring FolderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

bool Attributes(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return !path.empty() && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

// A link or junction: removed as itself, never followed.
bool IsReparsePoint(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

// A folder is told apart before its size fields are looked at. The size comes in two 32-bit
// halves: high 1 and low 5 make 4294967301.
std::int64_t PathSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!Attributes(Widen(path), data))
        return kPathMissing;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return kPathIsFolder;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool IsFile(const std::string& path)
{
    // An empty file counts, as its size is 0. This relies on kPathMissing and kPathIsFolder both
    // being negative.
    return PathSize(path) >= 0;
}

// Looks at the read-only attribute alone, not at access rights; a path that cannot be queried is
// not read-only.
bool IsReadOnlyPath(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return Attributes(Widen(path), data) && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::string WorkingFolder()
{
    // The first call counts the terminating zero, the second does not: for "C:\lib" they give 7
    // and 6. A length that reaches size therefore means that the working folder changed to a
    // longer one in between, and the buffer was not filled.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return {};
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size)
        return {};
    folder.resize(length);
    return win32::Narrow(folder);
}

// Hands the file to take in pieces of up to 64 KiB, so a limit of 100000 on a longer file can give
// 65536 and then 34464 bytes. When take returns false, reading stops and more is set without
// looking further. After a read error the result is false, though take may already have had some
// pieces.
bool ReadFileStart(const std::string& path, std::size_t limit, const std::function<bool(std::string_view piece)>& take,
                   bool& more)
{
    more = false;
    const std::wstring wide = Widen(path);
    if (wide.empty())
        return false;
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a file on a disk: a device or a pipe of that name could block.
    if (!file.IsOpen() || GetFileType(file.Get()) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    std::size_t left = limit;
    char buffer[1 << 16];
    while (left > 0) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(left < sizeof buffer ? left : sizeof buffer);
        if (!ReadFile(file.Get(), buffer, want, &read, nullptr))
            return false;
        if (read == 0)
            return true;
        left -= read;
        if (!take(std::string_view(buffer, read))) {
            more = true;
            return true;
        }
    }
    // The limit is used up, so one byte past it tells whether the file goes on. With a limit of 0
    // this is the only read. If the probe fails, more stays false and the call still succeeds.
    char probe = 0;
    DWORD read = 0;
    more = ReadFile(file.Get(), &probe, 1, &read, nullptr) && read != 0;
    return true;
}

MoveOutcome MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    std::wstring source = Widen(from);
    std::wstring target = Widen(to);
    if (source.empty() || target.empty())
        return MoveOutcome::Failed;
    // One kind of slash in both paths, so that the comparison below can go character by character.
    for (std::wstring* path : {&source, &target}) {
        for (wchar_t& c : *path)
            c = c == L'/' ? L'\\' : c;
    }
    while (source.size() > 1 && source.back() == L'\\')
        source.pop_back();
    // The closing backslash makes the prefix end at a whole name: from "C:\Lib", the target
    // "C:\lib\Old" is inside, as case is ignored, but "C:\Library" is not.
    const std::wstring inside = source + L'\\';
    if (target.size() > inside.size()
        && CompareStringOrdinal(target.c_str(), static_cast<int>(inside.size()), inside.c_str(),
                                static_cast<int>(inside.size()), TRUE)
            == CSTR_EQUAL)
        return MoveOutcome::IntoItself;
    // Without MOVEFILE_REPLACE_EXISTING and MOVEFILE_COPY_ALLOWED the move is
    // one rename on one volume that never replaces what is there.
    if (MoveFileExW(source.c_str(), target.c_str(), 0))
        return MoveOutcome::Moved;
    // Must directly follow the failed move, as another system call could replace the error code.
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return MoveOutcome::Taken;
    case ERROR_NOT_SAME_DEVICE: return MoveOutcome::OtherFileSystem;
    default: return MoveOutcome::Failed;
    }
}

namespace {

// The handle must allow reading attributes: the change time comes from the file's basic information.
FileStamp StampOf(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info)
{
    const auto size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const auto written =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    // This query can fail on its own; the change time is then 0 and the rest of the stamp still
    // holds.
    FILE_BASIC_INFO basic{};
    const std::int64_t changed =
        GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ? basic.ChangeTime.QuadPart * 100 : 0;
    return {static_cast<std::int64_t>(size), static_cast<std::int64_t>(written) * 100,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, changed};
}

// Opens a regular file on a disk for reading (or only for its information),
// never a device or a pipe; info tells what it is.
HANDLE OpenRegularFile(const std::wstring& path, DWORD access, BY_HANDLE_FILE_INFORMATION& info)
{
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    // Sharing everything, deletion included, lets other programs write, rename or delete the file
    // while it is open here.
    HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    // On success the caller owns the handle. On refusal it is closed here, and info may already
    // describe the refused object, so it counts only with an open handle.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

} // namespace

bool RegularFileStamp(const std::string& path, FileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION info{};
    // Asking for attributes alone lets a file be stamped even while another program denies reading
    // it. On failure stamp is left as it was.
    Handle file(OpenRegularFile(Widen(path), FILE_READ_ATTRIBUTES, info));
    if (!file.IsOpen())
        return false;
    stamp = StampOf(file.Get(), info);
    return true;
}

bool ReadFileHead(const std::string& path, std::size_t limit, std::string& bytes, FileStamp& stamp)
{
    return ReadFileHead(
        path, [limit](std::uint64_t) { return limit; }, bytes, stamp);
}

bool ReadFileHead(const std::string& path, const std::function<std::size_t(std::uint64_t size)>& limitFor,
                  std::string& bytes, FileStamp& stamp)
{
    bytes.clear();
    BY_HANDLE_FILE_INFORMATION info{};
    Handle file(OpenRegularFile(Widen(path), GENERIC_READ, info));
    if (!file.IsOpen())
        return false;
    // Taken from the handle that is then read, so stamp and bytes belong to the same file even if
    // the path is replaced meanwhile. The size also lets limitFor choose the limit before anything
    // is allocated.
    stamp = StampOf(file.Get(), info);
    const auto size = static_cast<std::uint64_t>(stamp.size);
    const std::size_t limit = limitFor(size);
    // The smaller of the two: 5000 bytes with a limit of 1024 gives 1024, 300 bytes give 300.
    // Bytes added after the stamp was taken are not read.
    const std::size_t wanted = size < limit ? static_cast<std::size_t>(size) : limit;
    bytes.resize(wanted);
    std::size_t got = 0;
    // One ReadFile may bring less than asked, hence the loop. An error ends it just as the end of
    // the file does: bytes is cut to what came, and the result is still true.
    while (got < wanted) {
        const std::size_t left = wanted - got;
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + got, left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left), &read,
                      nullptr)
            || read == 0)
            break;
        got += read;
    }
    bytes.resize(got);
    return true;
}

// The new content is completed in a temporary file and then renamed over the target, so a failure
// before the rename leaves the old file whole. The temporary file lies in the target's own folder
// to keep the rename on one volume.
bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::wstring target = Widen(path);
    if (target.empty())
        return false;
    wchar_t temp[MAX_PATH + 1] = {};
    const std::wstring folder = FolderOf(target);
    // With 0 as its number the call picks an unused name and creates the file, which is why the
    // open below truncates an existing file.
    if (GetTempFileNameW(folder.c_str(), L"qbx", 0, temp) == 0)
        return false;
    bool written = false;
    {
        Handle file(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Each step runs only if the one before worked, and the data is flushed before the rename
        // can expose it. The block ends the handle's life in every case: it shares nothing, so
        // while open it would block both the move and the deletion.
        written = file.IsOpen() && WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get()) && file.Close();
    }
    // MoveFileExW with write-through returns only once the rename is on disk;
    // ReplaceFileW would keep the old file's attributes but has no such promise.
    if (!written || !MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp);
        return false;
    }
    return true;
}

bool FolderIsWritable(const std::string& folder)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring wide = Widen(folder);
    if (!Attributes(wide, data) || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    wchar_t probe[MAX_PATH + 1] = {};
    // Attributes do not show access rights, so the folder is tried by really creating a file in
    // it, which is removed again at once.
    if (GetTempFileNameW(wide.c_str(), L"qbx", 0, probe) == 0)
        return false;
    ::DeleteFileW(probe);
    return true;
}

bool CreateNewFile(const std::string& path, std::string_view bytes)
{
    const std::wstring wide = Widen(path);
    if (wide.empty())
        return false;
    // CREATE_NEW fails when the name is taken, so the deletion further down can only hit the file
    // made here.
    Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    const bool written = WriteAll(file.Get(), bytes);
    // Close stands first so that it runs after a failed write too; the deletion would fail while
    // this unshared handle is open.
    if (!file.Close() || !written) {
        // A half-written new file would look like a real source; take it back.
        ::DeleteFileW(wide.c_str());
        return false;
    }
    return true;
}

bool CreateFolder(const std::string& path)
{
    const std::wstring wide = Widen(path);
    return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr) != 0;
}

bool DeleteFile(const std::string& path)
{
    const std::wstring wide = Widen(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!Attributes(wide, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // A read-only file is refused; on a link the flag is passed over, as only the link would go.
    if (!IsReparsePoint(data.dwFileAttributes) && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        return false;
    return ::DeleteFileW(wide.c_str()) != 0;
}

// Empties the folder depth first, then removes it. Nothing is rolled back: if one read-only file
// stays, its siblings are gone all the same and the result is false.
bool DeleteFolderTree(const std::string& path)
{
    std::wstring folder = Widen(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!Attributes(folder, data) || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    // A junction or a folder link goes as the link alone.
    if (!IsReparsePoint(data.dwFileAttributes)) {
        WIN32_FIND_DATAW item{};
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &item);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = item.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::string child = win32::Narrow(folder + L"\\" + name);
                // Real subfolders are entered, folder links are removed without a look inside, and
                // the rest goes through DeleteFile with its read-only rule. The results are not
                // collected here.
                if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsReparsePoint(item.dwFileAttributes))
                    DeleteFolderTree(child);
                else if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW((folder + L"\\" + name).c_str());
                else
                    DeleteFile(child);
            } while (FindNextFileW(find, &item));
            // The open search holds on to the folder, so it has to end before the folder can go.
            FindClose(find);
        }
    }
    // Windows removes only empty folders, so anything left behind at any depth makes this call
    // fail and so reports the earlier failures.
    return RemoveDirectoryW(folder.c_str()) != 0;
}

} // namespace platform
