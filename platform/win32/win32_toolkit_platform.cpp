// The display platform on Windows: there is only the toolkit's own.
#include "platform/toolkit_platform.h"

namespace platform {

ToolkitPlatform ChooseToolkitPlatform()
{
    ToolkitPlatform platform;
    platform.usable = true;
    return platform;
}

} // namespace platform
