// The process's own wide command line, read by the PureBasic rule rather than the C runtime's.
#include "platform/command_line.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform {

std::string LibraryFolderArgument(int, char**)
{
    // Read in UTF-8, so that a folder outside the ANSI code page keeps its name.
    return FirstCommandLineArgument(win32::Narrow(GetCommandLineW()));
}

std::vector<std::string> CommandLineArguments(int, char**)
{
    return CommandLineArgumentsOf(win32::Narrow(GetCommandLineW()));
}

} // namespace platform
