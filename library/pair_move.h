// Moving or renaming an entry together with its example, so that the two never part.
#pragma once

#include "platform/file_system.h"

#include <string>

namespace library {

struct PairMoveResult {
    platform::MoveOutcome outcome = platform::MoveOutcome::Failed;
    std::string blocked; // the new path that could not be taken, when not Moved
};

// Moves the entry from entryFrom to entryTo and then, when exampleFrom is not
// empty, its example to exampleTo; nothing is ever replaced. When the example
// cannot follow, the entry is put back, so that either both moved or neither.
PairMoveResult MoveEntryPair(const std::string& entryFrom, const std::string& entryTo, const std::string& exampleFrom,
                             const std::string& exampleTo);

} // namespace library
