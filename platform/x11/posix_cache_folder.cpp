// The cache folder of the XDG base directories.
#include "platform/cache_folder.h"

#include "platform/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

namespace {

bool MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

} // namespace

std::string CacheFolder()
{
    std::string base;
    // A relative value is to be ignored, as if it were not set.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return {};
    }
    if (base.back() != '/')
        base += '/';
    // Made for this user alone; one that others may write to (or a link put
    // in its place) is not used: find then works from memory.
    if (!MakeFolder(base) || !MakeFolder(base + "quillbox") || !IsPrivateFolder(base + "quillbox/"))
        return {};
    return base + "quillbox/";
}

} // namespace platform
