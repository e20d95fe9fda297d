// Moving or renaming an entry together with its example, so that the two never part.
#pragma once

#include "platform/file_system.h"
#include "platform/folder_handle.h"

#include <string>

namespace library {

struct PairMoveResult {
    platform::MoveOutcome outcome = platform::MoveOutcome::Failed;
    std::string blocked; // the new name that could not be taken, when not Moved
};

// Gives the entry called entry in from the name entryTo in to and then, when
// example is not empty, the example beside it the name exampleTo there;
// nothing is ever replaced. Both steps name things in the two folders held
// since the operation began, so that the pair cannot part even when a path
// changes meanwhile; when the example cannot follow, the entry is put back.
PairMoveResult MoveEntryPair(const platform::FolderHandle& from, const std::string& entry, const std::string& example,
                             const platform::FolderHandle& to, const std::string& entryTo,
                             const std::string& exampleTo);

} // namespace library
