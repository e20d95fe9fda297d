// Taking the stamps of many files, most of them in a few folders.
#pragma once

#include "platform/file_system.h"

#include <string>

namespace platform {

// Gives what RegularFileStamp gives, but looks up the folder of a path only
// when it differs from the one before, so that the folders above it are not
// walked again for every file. Meant for one thread taking the stamps of files
// listed folder by folder; a folder renamed while it is held is still read
// where it was opened.
class FileStamper {
public:
    FileStamper() = default;
    ~FileStamper();
    FileStamper(const FileStamper&) = delete;
    FileStamper& operator=(const FileStamper&) = delete;

    // The stamp of the regular file at path (symbolic links followed); false
    // for anything else: missing, a folder, a pipe, a device, a dangling link.
    bool Stamp(const std::string& path, FileStamp& stamp);

private:
    std::string folder_; // the folder held open, as the paths spell it
    int handle_ = -1;
};

} // namespace platform
