// Stamps by name relative to a descriptor of their folder, so that the kernel walks each folder's path once.
#include "platform/file_stamper.h"
#include "platform/x11/posix_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileStamper::~FileStamper()
{
    if (handle_ >= 0)
        ::close(handle_);
}

bool FileStamper::Stamp(const std::string& path, FileStamp& stamp)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return RegularFileStamp(path, stamp);
    if (path.compare(0, slash, folder_) != 0 || folder_.size() != slash) {
        if (handle_ >= 0)
            ::close(handle_);
        folder_.assign(path, 0, slash);
        // O_PATH reads nothing: it only pins the folder for the lookups by name.
        handle_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (handle_ < 0) // a folder that is missing, or out of descriptors: the plain way tells which
        return RegularFileStamp(path, stamp);
    struct stat st {};
    if (::fstatat(handle_, path.c_str() + slash + 1, &st, 0) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = posix::StampOf(st);
    return true;
}

} // namespace platform
