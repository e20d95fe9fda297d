// The library's first scan, begun on a worker thread as the program starts, so
// that the file system is read while the toolkit starts up.
#pragma once

#include "library/library_model.h"

#include <string>
#include <vector>

namespace library {

// Begins scanning folder (the tree's root) in the background. One scan at a
// time; an empty folder begins none.
void BeginEarlyScan(const std::string& folder);

// The result of the early scan of root, waiting for it to finish; false when
// none was begun for that root or it was taken already.
bool TakeEarlyScan(const std::string& root, std::vector<LibraryItem>& items);

} // namespace library
