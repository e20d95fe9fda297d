// Standard output through stdio, which never translates line ends here.
#include "platform/standard_output.h"

#include <cstdio>

namespace platform {

bool WriteStandardOutput(std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

} // namespace platform
