// The toolkit's command line with the display platform added.
#include "platform/toolkit_platform.h"

namespace platform {

ToolkitArguments::ToolkitArguments(int argc, char** argv, const ToolkitPlatform& platform)
{
    for (int i = 0; i < argc; ++i)
        values_.emplace_back(argv[i]);
    // An option rather than the environment variable: programs Quillbox
    // opens for the user inherit its environment and must keep the desktop's
    // choice. Last, so that the program's own arguments keep their places.
    if (!platform.name.empty()) {
        values_.emplace_back("-platform");
        values_.push_back(platform.name);
    }
    for (std::string& value : values_)
        pointers_.push_back(value.data());
    count_ = static_cast<int>(values_.size());
    pointers_.push_back(nullptr);
}

} // namespace platform
