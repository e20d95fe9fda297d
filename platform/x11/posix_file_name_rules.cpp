// Linux names are bytes: "/" alone separates folders.
#include "platform/file_name_rules.h"

namespace platform {

const FileNameRules& NativeFileNameRules()
{
    return kPosixFileNameRules;
}

} // namespace platform
