// Files and folders by path. Paths are the file system's own bytes (UTF-8 on
// a normal system, but any bytes are kept as they are), so that every name on
// disk can be read, shown and changed, even one that is not valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::int64_t kPathMissing = -1;
constexpr std::int64_t kPathIsFolder = -2;

// The size in bytes of the file at path, kPathIsFolder for a folder (symbolic
// links followed), kPathMissing when nothing is there or it cannot be reached.
std::int64_t PathSize(const std::string& path);

// True when something that is not a folder is at path (symbolic links
// followed): a file, or a device, pipe or socket, which readers must bound.
bool IsFile(const std::string& path);

// True when something is at path whose owner may not write it.
bool IsReadOnlyPath(const std::string& path);

// The process's working folder; empty when it cannot be told.
std::string WorkingFolder();

// Reads the start of a regular file, at most limit bytes of it, handing each
// piece read to take as it comes; take returns false to stop early. Anything
// that is not a regular file (a folder, a named pipe, a device, a socket) is
// refused without waiting for it, and so is a file whose read would block.
// True when the file was read; more then tells whether bytes were left unread.
bool ReadFileStart(const std::string& path, std::size_t limit, const std::function<bool(std::string_view piece)>& take,
                   bool& more);

// Reads a whole regular file into bytes; false (bytes emptied) when it is not
// a readable regular file or holds more than limit bytes.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::size_t limit);

// What tells one version of a file from another without reading it.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;
    // The change of the file's status, which every write moves: a program can
    // put back the modification time, never this.
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The same file with the same content, as far as stamps tell, whatever name it
// has now: renaming a file moves its change time, so that is left out.
inline bool SameFileAndContent(const FileStamp& a, const FileStamp& b)
{
    return a.size == b.size && a.modifiedNs == b.modifiedNs && a.inode == b.inode;
}

// The stamp of a regular file (symbolic links followed); false for anything else.
bool RegularFileStamp(const std::string& path, FileStamp& stamp);

// Reads at most limit bytes of a regular file, and its stamp as opened. Never
// waits on a pipe or a device: those are no regular files and give false.
bool ReadFileHead(const std::string& path, std::size_t limit, std::string& bytes, FileStamp& stamp);
// The same, the limit chosen by limitFor from the file's size once it is open.
bool ReadFileHead(const std::string& path, const std::function<std::size_t(std::uint64_t size)>& limitFor,
                  std::string& bytes, FileStamp& stamp);

// Replaces the file's content with bytes so that, whatever happens, the path
// holds either the old content or the new one, complete: the bytes go to a
// temporary file in the same folder, are flushed, and are renamed over path.
// When path is a symbolic link (or a chain of them), the links stay and the
// file they lead to is replaced that way in its own folder; a link that leads
// nowhere yet gets its file created, and one that leads to anything but a
// regular file (a device, a pipe, a loop) is refused. False, and the old file
// untouched, when that fails (no folder, full disk).
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// True when the folder exists and a file could be created in it.
bool FolderIsWritable(const std::string& folder);

// Creates a new file holding bytes; fails, changing nothing, when anything of
// that name already exists.
bool CreateNewFile(const std::string& path, std::string_view bytes);

// Creates one folder; false when it exists already or cannot be made.
bool CreateFolder(const std::string& path);

enum class MoveOutcome {
    Moved,
    Taken,           // something already has the new name; nothing changed
    IntoItself,      // a folder cannot go inside itself
    OtherFileSystem, // the new place is on another file system; nothing changed
    Failed,          // anything else (no access, gone); nothing changed
};

// Gives the file, folder or symbolic link (the link itself) at from the path
// to, within one file system, in one step. It never replaces what is at to,
// even when another program makes it between a check and the move.
MoveOutcome MoveWithoutReplacing(const std::string& from, const std::string& to);

// Deletes a file (or a symbolic link itself). A file that gives its owner no
// write permission counts as read-only and is not deleted.
bool DeleteFile(const std::string& path);

// Deletes a folder with everything in it, depth first. Symbolic links inside
// are removed as links and never followed, even when another program swaps a
// folder inside for a link while the walk goes on: nothing outside the folder
// is ever reached. Whatever cannot be deleted stays, and so do the folders
// above it; true only when the folder itself is gone.
bool DeleteFolderTree(const std::string& path);

} // namespace platform
