// Reading a folder's names, in the order a library tree shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Tells folders apart however they are reached (through links, mounts, "..").
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

struct FolderIdentityHash {
    std::size_t operator()(const FolderIdentity& id) const noexcept
    {
        return static_cast<std::size_t>(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

struct ListedName {
    std::string name;      // the bytes on disk
    bool isFolder = false; // a folder, or a symbolic link that leads to one
};

// One open folder. Opening it first and reading its names second lets a
// caller skip a folder it has already seen without paying for its listing.
class FolderListing {
public:
    explicit FolderListing(const std::string& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    // True when the folder could not be opened because its path is longer
    // than the platform's calls take.
    bool PathTooLong() const { return pathTooLong_; }
    FolderIdentity Identity() const { return identity_; }

    // Every name but "." and "..", folders and files mixed, in the order the
    // platform's own file dialogs show them: on Linux sorted by their
    // upper-cased form and then by their bytes; on Windows in the file
    // system's own order (NTFS keeps its names sorted regardless of case).
    // False when the folder is not open; a name that vanishes while it is
    // read is left out.
    bool ReadNames(std::vector<ListedName>& names);

private:
    void* handle_ = nullptr;
    FolderIdentity identity_;
    bool pathTooLong_ = false;
};

// Orders two names the way ReadNames does.
bool ListingOrderLess(const std::string& a, const std::string& b);

} // namespace platform
