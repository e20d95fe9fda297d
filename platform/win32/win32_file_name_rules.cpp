// Windows names: both slashes separate folders, and no name holds a double quote.
#include "platform/file_name_rules.h"

namespace platform {

const FileNameRules& NativeFileNameRules()
{
    return kWindowsFileNameRules;
}

} // namespace platform
