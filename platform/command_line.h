// The library folder named on the command line, by the platform's own rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first argument after the program's name, "" when there is none. On
// Linux the caller's own split (argv[1]); on Windows the process's command
// line read by FirstCommandLineArgument, as PureBasic programs read it.
std::string LibraryFolderArgument(int argc, char** argv);

// The first argument after the program's name in a whole command line:
// arguments are separated by blanks (spaces and tabs); one that begins with a
// double quote runs to the next double quote (or the end) and loses its
// quotes, so it may hold blanks. The program's name is read the same way.
std::string FirstCommandLineArgument(std::string_view commandLine);

// Every argument after the program's name, by the same rule as
// LibraryFolderArgument: argv on Linux, the process's command line on Windows.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Every argument after the program's name in a whole command line, each read
// as FirstCommandLineArgument reads the first.
std::vector<std::string> CommandLineArgumentsOf(std::string_view commandLine);

} // namespace platform
