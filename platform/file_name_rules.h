// How the system's file names are taken apart: which characters separate folders, and whether quotes are special.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct FileNameRules {
    // Every one of these characters ends a folder's name.
    std::string_view separators;
    // A double quote opens or closes a name (as on a command line) and is never part of it.
    bool quotesDelimitNames = false;
    // The most a name may hold: bytes on POSIX, UTF-16 units on Windows.
    std::size_t longestName = 255;
    bool longestInUtf16Units = false;
    // "Net.pbi" and "NET.PBI" name the same file.
    bool namesIgnoreCase = false;
};

// Windows: both slashes separate folders, a name cannot hold a double quote, and case does not matter.
inline constexpr FileNameRules kWindowsFileNameRules{"\\/", true, 255, true, true};
// POSIX: only "/" separates folders; every other byte, a quote or a backslash, belongs to the name.
inline constexpr FileNameRules kPosixFileNameRules{"/", false, 255, false, false};

// The rules of the system Quillbox runs on.
const FileNameRules& NativeFileNameRules();

} // namespace platform
