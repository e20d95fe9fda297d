// The options the IDE's Arguments field adds after the library: its source's copy and that source's folder.
#pragma once

#include <string>
#include <vector>

struct IdeOptions {
    // The IDE's copy of its current source (unsaved changes included), read
    // only: the file is the IDE's. "" without --ide-source.
    std::string source;
    // The current source's folder; "" without --ide-folder or for an unsaved source.
    std::string folder;
};

// Reads the arguments that follow the library folder, in any order. An
// option without its value, or one Quillbox does not know, is left out, and
// ignored gets a line for standard error about it.
IdeOptions ParseIdeOptions(const std::vector<std::string>& afterLibrary, std::vector<std::string>& ignored);
