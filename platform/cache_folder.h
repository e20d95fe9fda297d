// Where Quillbox may keep data it can always make again.
#pragma once

#include <string>

namespace platform {

// The folder for Quillbox's caches, ending with the separator, made if it is
// missing (for this user alone); "" when there is none that could be made, or
// it is no private folder (see IsPrivateFolder). On X11 desktops
// $XDG_CACHE_HOME/quillbox/, or ~/.cache/quillbox/ when that is not set; on
// Windows Quillbox\ in the user's local (not roaming) application data.
std::string CacheFolder();

} // namespace platform
