// The operations through which Quillbox changes the library on disk.
#pragma once

#include "library/user_dialogs.h"
#include "platform/folder_handle.h"

#include <functional>
#include <string>
#include <string_view>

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
    // Asks for a name, makes that source in folder (SourceFileName), offers
    // its example, opens it. The new source's path.
    std::string NewSource(const std::string& folder);
    // Asks for a name (defaultName offered), makes that source in folder
    // holding utf8Text, written as NewSource writes its files, and neither
    // offers an example nor opens it. The new source's path.
    std::string NewSourceHolding(const std::string& folder, const QString& defaultName, std::string_view utf8Text);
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
    // Asks for the name and creates the file with bytes; "" when none was made.
    std::string AskNewSource(const std::string& folder, const QString& defaultName, const std::string& bytes);

    UserDialogs& dialogs_;
    OpenFile openInIde_;
    std::string libraryRoot_;
};

// The file name for a typed source name: kept when it ends in .pb, .pbi or
// .pbp (any case), else with ".pb" added.
std::string SourceFileName(const std::string& typedName);

// A typed name is usable for a file or folder: not empty, no control
// characters and none of " * / : < > ? \ |.
bool IsValidNewName(const QString& name);

} // namespace library
