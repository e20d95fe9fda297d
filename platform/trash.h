// Moving library files and folders to the desktop's trash, from where the user can put them back.
#pragma once

#include <string>

namespace platform {

enum class TrashOutcome {
    Trashed, // the path is gone from its folder and lies in the trash
    Kept,    // a read-only file stays, and so do the folders above it; the rest went to the trash
    NoTrash, // there is no trash that can take it; nothing was moved
};

// Moves a file, or a symbolic link itself, to the trash. A file that gives
// its owner no write permission counts as read-only and stays (Kept).
TrashOutcome MoveFileToTrash(const std::string& path);

// Moves a folder with all it holds to the trash, in one piece when it holds
// no read-only file. Otherwise each of the other files goes on its own, and
// the read-only files stay with the folders above them. Links inside are
// never followed; a path that is itself a link moves as the link.
TrashOutcome MoveFolderToTrash(const std::string& path);

} // namespace platform
