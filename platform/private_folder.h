// Files Quillbox can always make again (its caches), kept in a folder of this user's own and never reached through a
// link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when folder (ending with the separator) is a folder itself, not a
// link to one, that this user owns and that nobody else may write to: no
// other user can then put a link or a file of theirs into it. On Windows a
// folder that is no reparse point (the local application data folder keeps
// other users out by its rights).
bool IsPrivateFolder(const std::string& folder);

// A regular file read at any offset, opened without following a link at its
// name and without waiting on a pipe or a device. The bytes are copied, never
// mapped, so a file that another program shortens meanwhile gives fewer
// bytes, never a fault.
class PrivateFileReader {
public:
    PrivateFileReader() = default;
    ~PrivateFileReader();
    PrivateFileReader(const PrivateFileReader&) = delete;
    PrivateFileReader& operator=(const PrivateFileReader&) = delete;

    // False for a link, anything but a regular file, or more than limit bytes.
    bool Open(const std::string& path, std::size_t limit);
    std::size_t Size() const { return size_; }
    // Copies up to n bytes from offset into to; safe on several threads at once.
    // Returns how many there were.
    std::size_t ReadAt(std::uint64_t offset, char* to, std::size_t n) const;
    // Notes that the file was used now, which is what its modification time says.
    void MarkUsed();

private:
    std::intptr_t handle_ = -1;
    std::size_t size_ = 0;
};

// A new file written in pieces that takes the place of the one at path only
// when it is complete. A link at path is itself replaced, never followed, and
// an unfinished file leaves nothing behind where the platform allows it.
class PrivateFileWriter {
public:
    PrivateFileWriter() = default;
    ~PrivateFileWriter(); // a file not committed is thrown away
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    bool Begin(const std::string& path);
    bool Write(std::string_view bytes);
    bool Commit();

private:
    void Discard();

    std::intptr_t handle_ = -1;
    std::string path_;
    std::string temp_; // the new file's name until it is committed ("" while it has none)
};

struct PrivateFile {
    std::string name;
    std::uint64_t size = 0;
    std::int64_t usedNs = 0; // the modification time, which MarkUsed sets
};

// The regular files in the folder (links and folders left out).
std::vector<PrivateFile> PrivateFilesIn(const std::string& folder);

// Removes the file, or a link itself, at path.
bool RemovePrivateFile(const std::string& path);

} // namespace platform
