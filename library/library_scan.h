// One pass over a library folder into the flat item list, depth first, in the tree's order.
#pragma once

#include "library/library_model.h"

#include <string>
#include <vector>

namespace library {

// Appends the contents of folder (ending with "/") at level to items: each
// folder followed by its own contents, entries only among the files. Every
// folder is entered at most once, however many links lead to it. Touches
// nothing but the file system and items, so it may run on any thread. An
// empty folder names nothing and adds nothing.
void ScanLibrary(const std::string& folder, int level, std::vector<LibraryItem>& items);

// The root as the tree keeps it: ending with "/", or "" when no folder is given.
std::string LibraryRootOf(const std::string& folder);

} // namespace library
