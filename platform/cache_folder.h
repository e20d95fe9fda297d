// Where Quillbox may keep data it can always make again.
#pragma once

#include <string>

namespace platform {

// The folder for Quillbox's caches, ending with the separator, made if it is
// missing; "" when there is none that could be made. On X11 desktops
// $XDG_CACHE_HOME/quillbox/, or ~/.cache/quillbox/ when that is not set.
std::string CacheFolder();

} // namespace platform
