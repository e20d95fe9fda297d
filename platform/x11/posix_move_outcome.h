// What a failed rename's errno means to the one who asked for the move.
#pragma once

#include "platform/file_system.h"

#include <cerrno>

namespace platform::posix {

inline MoveOutcome MoveOutcomeOf(int error)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY: return MoveOutcome::Taken;
    case EXDEV: return MoveOutcome::OtherFileSystem;
    default: return MoveOutcome::Failed;
    }
}

} // namespace platform::posix
