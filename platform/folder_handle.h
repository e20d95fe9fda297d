// A folder held open, so that every step of an operation names things in that very folder.
#pragma once

#include "platform/file_system.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class EntryKind {
    Missing,
    File,   // a regular file
    Folder, // a folder, never a link to one
    Link,   // a symbolic link (or, on Windows, any reparse point), whatever it leads to
    Other,  // a pipe, a device, a socket
};

struct EntryStatus {
    EntryKind kind = EntryKind::Missing;
    bool readOnly = false; // its owner may not write it
    bool shared = false;   // a File with other hard links, which may lie anywhere
    FileStamp stamp;       // of a File
};

// A path resolved once, when the operation begins: the names handed to the
// handle are looked up in the folder it holds, never through a symbolic link,
// so that another program that renames the folder or swaps it for a link
// meanwhile cannot make a later step reach another folder. On Linux the
// handle is a descriptor and each step an *at call; on Windows the folder is
// held open without delete sharing, which keeps it from being renamed or
// replaced until the handle goes.
class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // The folder at path, links on the way followed (the path as the user named it).
    static FolderHandle Open(const std::string& path);
    // The folder root as named, then each folder of relative below it, each
    // entered only when it is a folder and no link. Closed when any is not.
    static FolderHandle OpenBelow(const std::string& root, const std::string& relative);

    bool IsOpen() const { return native_ != kNone; }
    // True when both hold the same folder.
    bool IsSameFolder(const FolderHandle& other) const;

    // What the name is in this folder; a link is told as a link.
    EntryStatus Status(const std::string& name) const;

    // Gives name in this folder the name newName in into, in one rename that
    // never replaces anything; a link moves as the link.
    MoveOutcome Move(const std::string& name, const FolderHandle& into, const std::string& newName) const;

    // Reads the whole regular file name, never through a link, a pipe or a
    // device; false (bytes emptied) when it is none or holds more than limit.
    bool ReadFile(const std::string& name, std::size_t limit, std::string& bytes, FileStamp& stamp) const;

    // Replaces the content of the regular file name, still the one stamped
    // expected, with bytes: written to a new file in this folder and renamed
    // over it, so that name holds the old content or the new one, complete,
    // and keeps its permissions (and, where allowed, its owner). A link, a
    // read-only file or another file by now is refused (the pair's rename
    // before it moves only the change time). Whatever fails, no
    // temporary file stays behind. A file with other hard links is refused
    // too: the new file would part from them.
    bool ReplaceContent(const std::string& name, const FileStamp& expected, std::string_view bytes) const;

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t native_ = kNone; // a descriptor, or a HANDLE on Windows
    std::string path_;             // as opened; Windows names entries below it
};

} // namespace platform
