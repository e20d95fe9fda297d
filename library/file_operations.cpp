// New folders, new sources and their examples, renaming, moving and deleting entries and folders.
#include "library/file_operations.h"

#include "ide/ide_bridge.h"
#include "library/display_name.h"
#include "library/entry_names.h"
#include "library/include_rename.h"
#include "library/pair_move.h"
#include "platform/file_name_rules.h"
#include "platform/file_system.h"
#include "platform/code_page.h"
#include "platform/path_separator.h"
#include "platform/process.h"
#include "platform/trash.h"
#include "settings/ide_preferences.h"

#include <QStringList>
#include <utility>

namespace library {
namespace {

const QString kTitle = QStringLiteral("Quillbox");
const QString kRenameTitle = QStringLiteral("Quillbox - Rename");
const QString kMoveTitle = QStringLiteral("Quillbox - Move");
// An example bigger than this keeps its include line as it is when its entry is renamed.
constexpr std::size_t kMostExampleBytes = std::size_t{64} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

QString Shown(const std::string& path)
{
    return DisplayName(path);
}

std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || !platform::IsPathSeparator(folder.back()))
        folder += platform::PathSeparator();
    return folder;
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && platform::IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

QString Quoted(const std::string& path)
{
    return QStringLiteral("\"") + Shown(path) + QStringLiteral("\"");
}

// Why a move or rename left everything as it was, for the user.
QString WhyNot(const PairMoveResult& result, const std::string& name, const std::string& folder, const QString& verb)
{
    const QString nothing = QStringLiteral("; nothing was ") + verb + QStringLiteral(".");
    switch (result.outcome) {
    case platform::MoveOutcome::Taken:
        return Quoted(FilePart(WithoutTrailingSlash(result.blocked))) + QStringLiteral(" already exists") + nothing;
    case platform::MoveOutcome::IntoItself:
        return Quoted(name) + QStringLiteral(" cannot be moved into itself") + nothing;
    case platform::MoveOutcome::OtherFileSystem:
        return Quoted(folder) + QStringLiteral(" is on another file system than ") + Quoted(name)
            + QStringLiteral(", and Quillbox moves only within one file system") + nothing;
    case platform::MoveOutcome::Moved:
    case platform::MoveOutcome::Failed: break;
    }
    return Quoted(name) + QStringLiteral(" could not be ") + verb + QStringLiteral(".");
}

// What is wrong with a typed new name, or "" when it can be used.
QString NameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("The new name is empty; nothing was renamed.");
    const std::string_view separators = platform::NativeFileNameRules().separators;
    QStringList shown;
    for (const char separator : separators)
        shown << QString(QLatin1Char(separator));
    for (const QChar c : name) {
        if (c.unicode() < 32
            || (c.unicode() < 128 && separators.find(static_cast<char>(c.unicode())) != std::string_view::npos))
            return QStringLiteral("A name cannot hold a folder separator (") + shown.join(QStringLiteral(" or "))
                + QStringLiteral(") or a control character; nothing was renamed.");
    }
    return {};
}

std::string StartOfFile()
{
    return NewFileEncoding() == FileEncoding::Utf8 ? std::string(kByteOrderMark) : std::string();
}

// The include line carries the entry's name as the bytes on disk in either
// encoding: converted, it would name no file (or, with a lossy code page, a "?").
std::string ExampleBytes(const std::string& entryPath)
{
    return StartOfFile() + "XIncludeFile \"" + FilePart(entryPath) + "\"" + std::string(kLineEnd)
        + std::string(kLineEnd);
}

QString CannotCreate(const std::string& path)
{
    return QStringLiteral("Coudn't create the file \"") + Shown(path) + QStringLiteral("\"!");
}

} // namespace

std::string SourceFileName(const std::string& typedName)
{
    const QString extension = QString::fromStdString(ExtensionOf(typedName)).toLower();
    const bool typed = typedName.find('.') != std::string::npos
        && (extension == QLatin1String("pb") || extension == QLatin1String("pbi") || extension == QLatin1String("pbp"));
    return typed ? typedName : typedName + ".pb";
}

bool IsValidNewName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return false;
        switch (c.unicode()) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|': return false;
        default: break;
        }
    }
    return true;
}

FileOperations::FileOperations(UserDialogs& dialogs)
    : FileOperations(dialogs, [](const std::string& path) { ::OpenInIde(path); })
{}

FileOperations::FileOperations(UserDialogs& dialogs, OpenFile openInIde)
    : dialogs_(dialogs), openInIde_(std::move(openInIde))
{}

std::string FileOperations::NewFolder(const std::string& folder)
{
    if (platform::PathSize(folder) != platform::kPathIsFolder)
        return {};
    const QString name =
        dialogs_.AskText(QStringLiteral("Quillbox - New Folder"), QStringLiteral("Choose a name for the new folder:"),
                         QStringLiteral("New Folder"));
    if (!IsValidNewName(name))
        return {};
    std::string path = WithTrailingSlash(folder) + name.toStdString();
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    return platform::CreateFolder(path) ? WithTrailingSlash(path) : std::string();
}

std::string FileOperations::NewSource(const std::string& folder)
{
    const std::string path = AskNewSource(folder, QStringLiteral("New file"), StartOfFile());
    if (path.empty())
        return {};
    OpenExample(path, ExampleFileOf(path));
    // Lets the IDE take the example first, so the new source opens last and in front.
    platform::Sleep(100);
    openInIde_(path);
    return path;
}

std::string FileOperations::NewSourceHolding(const std::string& folder, const QString& defaultName,
                                             std::string_view utf8Text)
{
    const std::string text(utf8Text);
    return AskNewSource(folder, defaultName,
                        StartOfFile() + (NewFileEncoding() == FileEncoding::Utf8 ? text : platform::Utf8ToAnsi(text)));
}

std::string FileOperations::AskNewSource(const std::string& folder, const QString& defaultName,
                                         const std::string& bytes)
{
    if (platform::PathSize(folder) != platform::kPathIsFolder)
        return {};
    const QString name = dialogs_.AskText(QStringLiteral("Quillbox - New Source"),
                                          QStringLiteral("Type in a name for the new file:"), defaultName);
    if (!IsValidNewName(name))
        return {};
    const std::string path = WithTrailingSlash(folder) + SourceFileName(name.toStdString());
    // Create-exclusive: a file that already has this name is never truncated.
    if (!platform::CreateNewFile(path, bytes)) {
        dialogs_.ShowMessage(kTitle, CannotCreate(path));
        return {};
    }
    return path;
}

bool FileOperations::DeleteEntry(const std::string& path, const std::string& examplePath)
{
    const std::int64_t size = platform::PathSize(path);
    if (size == platform::kPathMissing)
        return false;
    if (!dialogs_.AskYesNo(kTitle,
                           QStringLiteral("Are you sure you want to delete \"") + Shown(path) + QStringLiteral("\"?")))
        return false;
    const auto noTrashDeleteAnyway = [&] {
        return dialogs_.AskYesNo(kTitle,
                                 Quoted(path)
                                     + QStringLiteral(" cannot be moved to the trash.\n"
                                                      "Delete it for good? This cannot be undone."));
    };
    if (size == platform::kPathIsFolder) {
        // Without its trailing slash a link to a folder is the link itself: it
        // goes as a link, and the folder it leads to keeps its contents.
        const std::string folder = WithoutTrailingSlash(path);
        switch (platform::MoveFolderToTrash(folder)) {
        case platform::TrashOutcome::Trashed: return true;
        case platform::TrashOutcome::Kept: return false;
        case platform::TrashOutcome::NoTrash: break;
        }
        if (!noTrashDeleteAnyway())
            return false;
        return platform::DeleteFolderTree(folder) || platform::DeleteFile(folder);
    }
    // The example follows its entry, and only once the entry is gone: a
    // read-only entry keeps its example.
    switch (platform::MoveFileToTrash(path)) {
    case platform::TrashOutcome::Trashed:
        if (!examplePath.empty() && platform::MoveFileToTrash(examplePath) == platform::TrashOutcome::NoTrash)
            platform::DeleteFile(examplePath);
        return true;
    case platform::TrashOutcome::Kept: return false;
    case platform::TrashOutcome::NoTrash: break;
    }
    if (!noTrashDeleteAnyway() || !platform::DeleteFile(path))
        return false;
    if (!examplePath.empty())
        platform::DeleteFile(examplePath);
    return true;
}

std::string FileOperations::RenameEntry(const std::string& path, const std::string& examplePath)
{
    const std::int64_t size = platform::PathSize(path);
    if (size == platform::kPathMissing)
        return {};
    const bool isFolder = size == platform::kPathIsFolder;
    const std::string from = WithoutTrailingSlash(path);
    const std::string current = FilePart(from);
    const QString typed = dialogs_.AskText(kRenameTitle, QStringLiteral("Type in the new name:"), Shown(current));
    // Unchanged, even for a name whose bytes are not UTF-8 and show converted.
    if (typed.isNull() || typed == Shown(current))
        return {};
    if (const QString problem = NameProblem(typed); !problem.isEmpty()) {
        dialogs_.ShowMessage(kRenameTitle, problem);
        return {};
    }
    const std::string name = typed.toStdString();
    if (name == "." || name == "..") {
        dialogs_.ShowMessage(kRenameTitle, Quoted(name) + QStringLiteral(" already exists; nothing was renamed."));
        return {};
    }
    // Renamed to anything else an entry would vanish from the tree.
    if (!isFolder && !IsLibraryEntry(name)) {
        dialogs_.ShowMessage(
            kRenameTitle,
            Quoted(name)
                + QStringLiteral(
                    " would be no library entry: it needs the extension pb, pbi or pbp, and its name must not end "
                    "in _Example; nothing was renamed."));
        return {};
    }
    const std::string to = FolderPart(from) + name;
    const bool withExample = !isFolder && !examplePath.empty();
    const std::string exampleTo = withExample ? ExampleFileOf(to) : std::string();
    const PairMoveResult result = MoveEntryPair(from, to, withExample ? examplePath : std::string(), exampleTo);
    if (result.outcome != platform::MoveOutcome::Moved) {
        dialogs_.ShowMessage(kRenameTitle, WhyNot(result, current, FolderPart(from), QStringLiteral("renamed")));
        return {};
    }
    if (withExample) {
        std::string bytes;
        if (platform::ReadFileBytes(exampleTo, bytes, kMostExampleBytes) && RenameIncludeLine(bytes, current, name))
            platform::WriteFileAtomically(exampleTo, bytes);
    }
    return isFolder ? WithTrailingSlash(to) : to;
}

std::string FileOperations::MoveEntry(const std::string& path, const std::string& examplePath,
                                      const std::string& folder)
{
    const std::int64_t size = platform::PathSize(path);
    if (size == platform::kPathMissing || platform::PathSize(folder) != platform::kPathIsFolder)
        return {};
    const bool isFolder = size == platform::kPathIsFolder;
    const std::string from = WithoutTrailingSlash(path);
    const std::string name = FilePart(from);
    const std::string into = WithTrailingSlash(folder);
    if (FolderPart(from) == into)
        return {};
    if (isFolder && into.compare(0, from.size() + 1, from + "/") == 0) {
        dialogs_.ShowMessage(kMoveTitle,
                             WhyNot({platform::MoveOutcome::IntoItself, {}}, name, into, QStringLiteral("moved")));
        return {};
    }
    const std::string to = into + name;
    const bool withExample = !isFolder && !examplePath.empty();
    const std::string exampleTo = withExample ? into + FilePart(examplePath) : std::string();
    const PairMoveResult result = MoveEntryPair(from, to, withExample ? examplePath : std::string(), exampleTo);
    if (result.outcome != platform::MoveOutcome::Moved) {
        dialogs_.ShowMessage(kMoveTitle, WhyNot(result, name, into, QStringLiteral("moved")));
        return {};
    }
    return isFolder ? WithTrailingSlash(to) : to;
}

bool FileOperations::OpenExample(const std::string& entryPath, const std::string& examplePath)
{
    if (!platform::IsFile(entryPath))
        return false;
    if (!examplePath.empty() && platform::IsFile(examplePath)) {
        openInIde_(examplePath);
        return true;
    }
    if (!dialogs_.AskYesNo(kTitle,
                           QStringLiteral("An Example file does not exist for \"") + Shown(FilePart(entryPath))
                               + QStringLiteral("\"! Do you want to create one?")))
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
