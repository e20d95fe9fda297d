// Linux has no shell icon library: the desktop's icon theme stands in (desktop_icons.h).
#include "platform/shell_icons.h"

namespace platform {

QIcon ShellLibraryIcon(int)
{
    return {};
}

QIcon ShellExtensionIcon(const std::string&)
{
    return {};
}

} // namespace platform
