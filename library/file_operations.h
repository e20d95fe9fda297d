// The operations through which Quillbox changes the library on disk.
#pragma once

#include "library/user_dialogs.h"
#include "platform/folder_handle.h"

#include <functional>
#include <string>

namespace library {

// Each operation tells whether the library changed, and the caller then
// refreshes the tree: those that make or move an item give its new path, as
// the SourceTree spells it ("" when nothing changed), the others true
// (OpenExample: when an example was opened). Paths are the file system's
// bytes as the SourceTree gives them; an empty path does nothing.
class FileOperations {
public:
    using OpenFile = std::function<void(const std::string& path)>;

    // Files are handed to the IDE with OpenInIde.
    explicit FileOperations(UserDialogs& dialogs);
    // Files are handed to openInIde instead (tests record them). Renames and
    // moves below libraryRoot enter no folder through a symbolic link.
    FileOperations(UserDialogs& dialogs, OpenFile openInIde, std::string libraryRoot = {});

    // Asks for a name and makes that folder inside folder. The new folder's
    // path, ending with the separator.
    std::string NewFolder(const std::string& folder);
    // Asks for a name, makes name + ".pb" in folder, offers its example, opens
    // it. The new source's path.
    std::string NewSource(const std::string& folder);
    // After a yes, moves the file with its example, or the folder with all it
    // holds, to the trash; what the trash cannot take goes for good only
    // after a second question.
    bool DeleteEntry(const std::string& path, const std::string& examplePath);
    // Asks for a new name and renames the entry with its example (whose
    // include statements then name the new file, unless it is a link or
    // read-only, which the user is told), or the folder. The new path, or ""
    // when nothing changed.
    std::string RenameEntry(const std::string& path, const std::string& examplePath);
    // Moves the entry with its example, or the folder, into folder, without
    // a question. The new path, or "" when nothing changed.
    std::string MoveEntry(const std::string& path, const std::string& examplePath, const std::string& folder);
    // Opens the existing example, or offers to create one and opens that.
    bool OpenExample(const std::string& entryPath, const std::string& examplePath);

private:
    // The folder of path, held for the whole operation.
    platform::FolderHandle HoldFolder(const std::string& folder) const;

    UserDialogs& dialogs_;
    OpenFile openInIde_;
    std::string libraryRoot_;
};

// A typed name is usable for a file or folder: not empty, no control
// characters and none of " * / : < > ? \ |.
bool IsValidNewName(const QString& name);

} // namespace library
