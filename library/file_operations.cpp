// New folders, new sources and their examples, and deleting entries and folders.
#include "library/file_operations.h"

#include "ide/ide_bridge.h"
#include "library/display_name.h"
#include "library/entry_names.h"
#include "platform/file_system.h"
#include "settings/ide_preferences.h"

#include <QThread>
#include <utility>

namespace library {
namespace {

const QString kTitle = QStringLiteral("Quillbox");
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

QString Shown(const std::string& path)
{
    return DisplayName(path);
}

std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string StartOfFile()
{
    return NewFileEncoding() == FileEncoding::Utf8 ? std::string(kByteOrderMark) : std::string();
}

// The include line carries the entry's name as the bytes on disk in either
// encoding: converted, it would name no file (or, with a lossy code page, a "?").
std::string ExampleBytes(const std::string& entryPath)
{
    return StartOfFile() + "XIncludeFile \"" + FilePart(entryPath) + "\"" + std::string(kLineEnd) +
           std::string(kLineEnd);
}

QString CannotCreate(const std::string& path)
{
    return QStringLiteral("Coudn't create the file \"") + Shown(path) + QStringLiteral("\"!");
}

} // namespace

bool IsValidNewName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return false;
        switch (c.unicode()) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

FileOperations::FileOperations(UserDialogs& dialogs) : FileOperations(dialogs, &::OpenInIde)
{
}

FileOperations::FileOperations(UserDialogs& dialogs, OpenFile openInIde)
    : dialogs_(dialogs), openInIde_(std::move(openInIde))
{
}

bool FileOperations::NewFolder(const std::string& folder)
{
    if (platform::PathSize(folder) != platform::kPathIsFolder)
        return false;
    const QString name = dialogs_.AskText(QStringLiteral("Quillbox - New Folder"),
                                          QStringLiteral("Choose an name for the new folder:"),
                                          QStringLiteral("New Folder"));
    if (!IsValidNewName(name))
        return false;
    std::string path = WithTrailingSlash(folder) + name.toStdString();
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    return platform::CreateFolder(path);
}

bool FileOperations::NewSource(const std::string& folder)
{
    if (platform::PathSize(folder) != platform::kPathIsFolder)
        return false;
    const std::string base = WithTrailingSlash(folder);
    const QString name = dialogs_.AskText(QStringLiteral("Quillbox - New Source"),
                                          QStringLiteral("Type in a name for the new file:"),
                                          QStringLiteral("New file"));
    if (!IsValidNewName(name))
        return false;
    const std::string stem = base + name.toStdString();
    const std::string path = stem + ".pb";
    // Create-exclusive: a file that already has this name is never truncated.
    if (!platform::CreateNewFile(path, StartOfFile())) {
        dialogs_.ShowMessage(kTitle, CannotCreate(path));
        return false;
    }
    OpenExample(path, stem + "_Example.pb");
    // Lets the IDE take the example first, so the new source opens last and in front.
    QThread::msleep(100);
    openInIde_(path);
    return true;
}

bool FileOperations::DeleteEntry(const std::string& path, const std::string& examplePath)
{
    const std::int64_t size = platform::PathSize(path);
    if (size == platform::kPathMissing)
        return false;
    if (!dialogs_.AskYesNo(kTitle, QStringLiteral("Are you sure you want to delete \"") + Shown(path) +
                                       QStringLiteral("\"?")))
        return false;
    if (size == platform::kPathIsFolder) {
        // Without its trailing slash a link to a folder is the link itself: it
        // is removed as a link, and the folder it leads to keeps its contents.
        std::string folder = path;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return platform::DeleteFolderTree(folder) || platform::DeleteFile(folder);
    }
    if (!examplePath.empty())
        platform::DeleteFile(examplePath);
    return platform::DeleteFile(path);
}

bool FileOperations::OpenExample(const std::string& entryPath, const std::string& examplePath)
{
    if (platform::PathSize(entryPath) < 0)
        return false;
    if (!examplePath.empty() && platform::PathSize(examplePath) >= 0) {
        openInIde_(examplePath);
        return true;
    }
    if (!dialogs_.AskYesNo(kTitle, QStringLiteral("An Example file does not exist for \"") +
                                       Shown(FilePart(entryPath)) +
                                       QStringLiteral("\"! Do you want to create one?")))
        return false;
    const std::string newPath = ExampleFileOf(entryPath);
    if (!platform::CreateNewFile(newPath, ExampleBytes(entryPath))) {
        dialogs_.ShowMessage(kTitle, CannotCreate(newPath));
        return false;
    }
    openInIde_(newPath);
    return true;
}

} // namespace library
