// Moving library files and folders to the desktop's trash, from where the user can put them back.
#pragma once

#include <string>

namespace platform {

enum class TrashOutcome {
    Trashed, // the path is gone from its folder and lies in the trash
    NoTrash, // no trash could take it; nothing was moved
};

// Moves the file, the folder with all it holds, or the symbolic link itself
// at path to the trash, whole and in one step: read-only files go too, as the
// trash destroys nothing. Links inside a folder go as links, never followed.
// The outcome is checked: Trashed only when the trash took it and nothing is
// left at path. On NoTrash, why holds the system's reason, when it gave one.
TrashOutcome MoveToTrash(const std::string& path, std::string& why);

} // namespace platform
