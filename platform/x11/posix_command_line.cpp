// On Linux the IDE (or the shell) has already split the command line.
#include "platform/command_line.h"

namespace platform {

std::string LibraryFolderArgument(int argc, char** argv)
{
    return argc > 1 && argv[1] != nullptr ? std::string(argv[1]) : std::string();
}

} // namespace platform
