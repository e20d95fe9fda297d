// Opening a library or settings file for reading without ever waiting on it.
#include "platform/x11/posix_regular_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {

int OpenRegularFile(const std::string& path, struct stat& st)
{
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The check is made on the open descriptor, not on the path, so the file that was tested is
    // the very one the caller will read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileStamp StampOf(const struct stat& st)
{
    // Both times become whole nanoseconds: 2 s and 5 ns give 2000000005. The widening cast stands
    // before the multiplication, which a narrower time type could overflow.
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

} // namespace platform::posix
