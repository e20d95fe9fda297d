// A "mapped" file on Windows is read into memory: a file with a view mapped
// cannot be replaced by a rename, and the index's cache is replaced so while
// texts from the old one are still in use.
#include "platform/mapped_file.h"

#include "platform/file_system.h"

#include <cstdint>

namespace platform {

MappedFile::~MappedFile() = default;

bool MappedFile::Open(const std::string& path, std::size_t limit)
{
    data_ = nullptr;
    size_ = 0;
    held_.clear();
    FileStamp stamp;
    // One byte past the limit tells a file that is too big from one that fits.
    if (!ReadFileHead(path, limit < SIZE_MAX ? limit + 1 : limit, held_, stamp) || held_.size() > limit) {
        held_ = std::string();
        return false;
    }
    data_ = held_.data();
    size_ = held_.size();
    return true;
}

} // namespace platform
