// An entry and its example moved as one: the example's new name is checked first, the entry put back on failure.
#include "library/pair_move.h"

namespace library {

PairMoveResult MoveEntryPair(const platform::FolderHandle& from, const std::string& entry, const std::string& example,
                             const platform::FolderHandle& to, const std::string& entryTo, const std::string& exampleTo)
{
    using platform::MoveOutcome;
    const bool withExample = !example.empty();
    // Found taken before anything moves, the pair needs no putting back.
    if (withExample && to.Status(exampleTo).kind != platform::EntryKind::Missing)
        return {MoveOutcome::Taken, exampleTo};
    const MoveOutcome moved = from.Move(entry, to, entryTo);
    if (moved != MoveOutcome::Moved)
        return {moved, entryTo};
    if (!withExample)
        return {MoveOutcome::Moved, {}};
    const MoveOutcome followed = from.Move(example, to, exampleTo);
    if (followed != MoveOutcome::Moved) {
        to.Move(entryTo, from, entry);
        return {followed, exampleTo};
    }
    return {MoveOutcome::Moved, {}};
}

} // namespace library
