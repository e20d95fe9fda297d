// A whole file's bytes, read through the platform's bounded, non-blocking reader.
#include "platform/file_system.h"

#include <cstdint>

namespace platform {

// Gathers the pieces ReadFileStart hands over into one string, emptied again when the read fails
// or bytes remain beyond limit.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    const std::int64_t size = PathSize(path);
    // The size only allows an early refusal and one allocation; the file may grow before it is
    // read, so more decides.
    if (size > 0) {
        if (static_cast<std::uint64_t>(size) > limit)
            return false;
        bytes.reserve(static_cast<std::size_t>(size));
    }
    bool more = false;
    const bool read = ReadFileStart(
        path, limit,
        [&bytes](std::string_view piece) {
            bytes.append(piece);
            return true;
        },
        more);
    if (!read || more) {
        bytes = std::string();
        return false;
    }
    return true;
}

} // namespace platform
