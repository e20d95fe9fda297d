// Mapping a file with mmap: its pages are the page cache's own, so a big file costs no copy.
#include "platform/mapped_file.h"
#include "platform/x11/posix_regular_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::~MappedFile()
{
    if (data_ != nullptr)
        ::munmap(data_, size_);
}

bool MappedFile::Open(const std::string& path, std::size_t limit)
{
    if (data_ != nullptr)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    struct stat st {};
    const int fd = posix::OpenRegularFile(path, st);
    if (fd < 0)
        return false;
    if (static_cast<std::size_t>(st.st_size) > limit) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        return true;
    }
    // Populated at once: the whole file is about to be read, and faulting it in page by page costs more.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return false;
    data_ = data;
    size_ = size;
    return true;
}

} // namespace platform
