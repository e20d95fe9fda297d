// The command-line rule of Windows programs, kept portable so it is tested everywhere.
#include "platform/command_line.h"

namespace platform {
namespace {

// Splits a command line by moving one position through it: each NextArgument call skips blanks,
// takes one argument and leaves position behind it, so both public functions throw away a first
// result, the program's name, before they collect.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads the argument at position, moving position past it.
std::string NextArgument(std::string_view line, std::size_t& position)
{
    while (position < line.size() && IsBlank(line[position]))
        ++position;
    if (position >= line.size())
        return {};
    if (line[position] == '"') {
        const std::size_t close = line.find('"', position + 1);
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        std::string argument(line.substr(position + 1, end - position - 1));
        // Reading resumes right after the closing quote, blank or not: "a b"c gives a b, then c as
        // a separate argument.
        position = close == std::string_view::npos ? line.size() : close + 1;
        return argument;
    }
    const std::size_t start = position;
    // A quote that does not come first is an ordinary character here: a"b c" gives a"b and c".
    while (position < line.size() && !IsBlank(line[position]))
        ++position;
    return std::string(line.substr(start, position - start));
}

} // namespace

std::string FirstCommandLineArgument(std::string_view commandLine)
{
    std::size_t position = 0;
    NextArgument(commandLine, position);
    return NextArgument(commandLine, position);
}

std::vector<std::string> CommandLineArgumentsOf(std::string_view commandLine)
{
    std::size_t position = 0;
    NextArgument(commandLine, position);
    std::vector<std::string> arguments;
    for (;;) {
        // NextArgument returns "" both at the end and for a quoted empty argument, so the end is
        // tested here and "" is kept.
        while (position < commandLine.size() && IsBlank(commandLine[position]))
            ++position;
        if (position >= commandLine.size())
            return arguments;
        arguments.push_back(NextArgument(commandLine, position));
    }
}

} // namespace platform
