// An entry and its example moved as one: the example's new name is checked first, the entry put back on failure.
#include "library/pair_move.h"

namespace library {

PairMoveResult MoveEntryPair(const std::string& entryFrom, const std::string& entryTo, const std::string& exampleFrom,
                             const std::string& exampleTo)
{
    using platform::MoveOutcome;
    const bool withExample = !exampleFrom.empty();
    // Found taken before anything moves, the pair needs no putting back.
    if (withExample && platform::PathSize(exampleTo) != platform::kPathMissing)
        return {MoveOutcome::Taken, exampleTo};
    const MoveOutcome entry = platform::MoveWithoutReplacing(entryFrom, entryTo);
    if (entry != MoveOutcome::Moved)
        return {entry, entryTo};
    if (!withExample)
        return {MoveOutcome::Moved, {}};
    const MoveOutcome example = platform::MoveWithoutReplacing(exampleFrom, exampleTo);
    if (example != MoveOutcome::Moved) {
        platform::MoveWithoutReplacing(entryTo, entryFrom);
        return {example, exampleTo};
    }
    return {MoveOutcome::Moved, {}};
}

} // namespace library
