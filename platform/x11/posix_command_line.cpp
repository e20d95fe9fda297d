// On Linux the IDE (or the shell) has already split the command line.
#include "platform/command_line.h"

namespace platform {

std::string LibraryFolderArgument(int argc, char** argv)
{
    return argc > 1 && argv[1] != nullptr ? std::string(argv[1]) : std::string();
}

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

} // namespace platform
