// The character that joins folders and names in a path, as the platform writes it.
#pragma once

#include "platform/file_name_rules.h"

namespace platform {

// "/" on Linux; "\" on Windows, where library paths and include lines carry
// backslashes as the IDE writes them.
char PathSeparator();

// True for every character the platform's file-name rules take as a separator.
inline bool IsPathSeparator(char c)
{
    return NativeFileNameRules().separators.find(c) != std::string_view::npos;
}

} // namespace platform
