// Paths on Windows are written with backslashes; the file system takes slashes too.
#include "platform/path_separator.h"

namespace platform {

char PathSeparator()
{
    return '\\';
}

} // namespace platform
