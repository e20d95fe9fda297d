// Stamps path by path: Windows opens each file to learn its stamp, so a held folder would save nothing.
#include "platform/file_stamper.h"

namespace platform {

FileStamper::~FileStamper() = default;

bool FileStamper::Stamp(const std::string& path, FileStamp& stamp)
{
    return RegularFileStamp(path, stamp);
}

} // namespace platform
