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

// Characters that would make a name hard to read right or to type again:
// the C0 and C1 controls with DEL, the line and paragraph separators, and the
// bidirectional controls, which can make a name show in another order.
bool IsControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

// True when the name, and an entry's example's name made from it, fit in one name of the file system.
bool FitsTheFileSystem(const QString& name, bool isFolder)
{
    const platform::FileNameRules& rules = platform::NativeFileNameRules();
    const QString longest = isFolder ? name : QString::fromStdString(FilePart(ExampleFileOf(name.toStdString())));
    const qsizetype size = rules.longestInUtf16Units ? longest.size() : longest.toUtf8().size();
    return static_cast<std::size_t>(size) <= rules.longestName;
}

// What is wrong with a typed new name, or "" when it can be used.
QString NameProblem(const QString& name, bool isFolder)
{
    if (name.isEmpty())
        return QStringLiteral("The new name is empty; nothing was renamed.");
    const std::string_view separators = platform::NativeFileNameRules().separators;
    QStringList shown;
    for (const char separator : separators)
        shown << QString(QLatin1Char(separator));
    for (const char32_t c : name.toUcs4()) {
        if (IsControlCharacter(c) || (c < 128 && separators.find(static_cast<char>(c)) != std::string_view::npos))
            return QStringLiteral("A name cannot hold a folder separator (") + shown.join(QStringLiteral(" or "))
                + QStringLiteral(") or a control character; nothing was renamed.");
    }
    if (name != QStringLiteral(".") && name != QStringLiteral("..") && name.startsWith(QLatin1Char('.')))
        return QStringLiteral("A name that starts with \".\" would be hidden; nothing was renamed.");
    if (!FitsTheFileSystem(name, isFolder))
        return QStringLiteral("The new name is too long for the file system; nothing was renamed.");
    return {};
}

// What keeps the entry or folder from the typed name, or "" when nothing does.
QString RenameProblem(const QString& typed, bool isFolder)
{
    if (QString problem = NameProblem(typed, isFolder); !problem.isEmpty())
        return problem;
    if (typed == QStringLiteral(".") || typed == QStringLiteral(".."))
        return Quoted(typed.toStdString()) + QStringLiteral(" already exists; nothing was renamed.");
    // Renamed to anything else an entry would vanish from the tree.
    if (!isFolder && !IsLibraryEntry(typed.toStdString()))
        return Quoted(typed.toStdString())
            + QStringLiteral(" would be no library entry: it needs the extension pb, pbi or pbp, and its name must not "
                             "end in _Example; nothing was renamed.");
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
    return QStringLiteral("Couldn't create the file \"") + Shown(path) + QStringLiteral("\"!");
}

QString CannotReach(const std::string& name, const QString& verb)
{
    return Quoted(name) + QStringLiteral(" could not be ") + verb
        + QStringLiteral(": its folder is gone, or lies behind a symbolic link; nothing was ") + verb
        + QStringLiteral(".");
}

// What the rename does to the example: its new bytes, or why it keeps its
// own (a note for the user).
struct ExampleRewrite {
    bool changed = false;
    bool refused = false; // its encoding cannot hold the new name
    std::string bytes;
    platform::FileStamp stamp;
    QString note;
};

ExampleRewrite RewriteExample(const platform::FolderHandle& folder, const std::string& example,
                              const std::string& exampleTo, const std::string& oldName, const std::string& newName)
{
    ExampleRewrite rewrite;
    const platform::EntryStatus status = folder.Status(example);
    if (status.kind == platform::EntryKind::Link) {
        // Rewriting through the link would change a file that may lie
        // anywhere, even outside the library: the link is renamed alone.
        rewrite.note = Quoted(exampleTo)
            + QStringLiteral(" is a symbolic link: it was renamed as a link, and the file it leads to was left as it "
                             "is, so its include line may still name ")
            + Quoted(oldName) + QStringLiteral(".");
        return rewrite;
    }
    if (!folder.ReadFile(example, kMostExampleBytes, rewrite.bytes, rewrite.stamp))
        return rewrite;
    const IncludeRewrite outcome = RenameIncludeLine(rewrite.bytes, oldName, newName);
    if (outcome == IncludeRewrite::Unchanged)
        return rewrite;
    if (status.readOnly || status.shared) {
        // As deleting for good keeps read-only files, so does renaming keep
        // their bytes; a file with other hard links, which may lie outside
        // the library, would part from them.
        rewrite.note = Quoted(exampleTo)
            + (status.readOnly ? QStringLiteral(" is read-only") : QStringLiteral(" has other hard links"))
            + QStringLiteral(": it kept its bytes, so its include line still names ") + Quoted(oldName)
            + QStringLiteral(".");
        return rewrite;
    }
    rewrite.refused = outcome == IncludeRewrite::CannotHold;
    rewrite.changed = outcome == IncludeRewrite::Rewritten;
    return rewrite;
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

FileOperations::FileOperations(UserDialogs& dialogs, OpenFile openInIde, std::string libraryRoot)
    : dialogs_(dialogs), openInIde_(std::move(openInIde)), libraryRoot_(std::move(libraryRoot))
{}

platform::FolderHandle FileOperations::HoldFolder(const std::string& folder) const
{
    // Below the root every folder is entered only as a folder: one swapped
    // for a link, or a link shown as a folder, leads outside the library.
    if (!libraryRoot_.empty() && folder.compare(0, libraryRoot_.size(), libraryRoot_) == 0)
        return platform::FolderHandle::OpenBelow(libraryRoot_, folder.substr(libraryRoot_.size()));
    return platform::FolderHandle::Open(folder);
}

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
    // Asked again before anything goes for good, whatever kept it from the trash.
    const auto deleteForGood = [&](const std::string& item, const std::string& why) {
        const QString reason =
            why.empty() ? QString() : QStringLiteral(" (") + QString::fromStdString(why) + QStringLiteral(")");
        return dialogs_.AskYesNo(kTitle,
                                 Quoted(item) + QStringLiteral(" cannot be moved to the trash") + reason
                                     + QStringLiteral(".\nDelete it for good? This cannot be undone."));
    };
    std::string why;
    if (size == platform::kPathIsFolder) {
        // Without its trailing slash a link to a folder is the link itself: it
        // goes as a link, and the folder it leads to keeps its contents.
        const std::string folder = WithoutTrailingSlash(path);
        if (platform::MoveToTrash(folder, why) == platform::TrashOutcome::Trashed)
            return true;
        if (!deleteForGood(path, why))
            return false;
        // Deleting for good destroys: there read-only files stay, and the folders above them.
        return platform::DeleteFolderTree(folder) || platform::DeleteFile(folder);
    }
    const bool withExample = !examplePath.empty()
        && platform::FolderHandle::Open(FolderPart(examplePath)).Status(FilePart(examplePath)).kind
            != platform::EntryKind::Missing;
    if (platform::MoveToTrash(path, why) == platform::TrashOutcome::Trashed) {
        // The example follows; one the trash cannot take (a link to another
        // file system, say) goes for good only after its own question.
        if (withExample && platform::MoveToTrash(examplePath, why) != platform::TrashOutcome::Trashed
            && deleteForGood(examplePath, why))
            platform::DeleteFile(examplePath);
        return true;
    }
    // For good, a read-only entry stays, and keeps its example.
    if (!deleteForGood(path, why) || !platform::DeleteFile(path))
        return false;
    if (withExample)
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
    if (const QString problem = RenameProblem(typed, isFolder); !problem.isEmpty()) {
        dialogs_.ShowMessage(kRenameTitle, problem);
        return {};
    }
    const std::string name = typed.toStdString();
    const platform::FolderHandle folder = HoldFolder(FolderPart(from));
    if (!folder.IsOpen()) {
        dialogs_.ShowMessage(kRenameTitle, CannotReach(current, QStringLiteral("renamed")));
        return {};
    }
    // The example lies beside its entry, in the folder held.
    const bool withExample = !isFolder && !examplePath.empty() && FolderPart(examplePath) == FolderPart(from);
    const std::string example = withExample ? FilePart(examplePath) : std::string();
    const std::string exampleTo = withExample ? FilePart(ExampleFileOf(name)) : std::string();
    // Read and rewritten before anything moves, so that a name the example
    // cannot hold changes nothing.
    const ExampleRewrite rewrite =
        withExample ? RewriteExample(folder, example, exampleTo, current, name) : ExampleRewrite{};
    if (rewrite.refused) {
        dialogs_.ShowMessage(kRenameTitle,
                             QStringLiteral("The include line of ") + Quoted(example) + QStringLiteral(" cannot name ")
                                 + Quoted(name) + QStringLiteral(" in that file's encoding; nothing was renamed."));
        return {};
    }
    const PairMoveResult result = MoveEntryPair(folder, current, example, folder, name, exampleTo);
    if (result.outcome != platform::MoveOutcome::Moved) {
        dialogs_.ShowMessage(kRenameTitle, WhyNot(result, current, FolderPart(from), QStringLiteral("renamed")));
        return {};
    }
    QString note = rewrite.note;
    if (rewrite.changed && !folder.ReplaceContent(exampleTo, rewrite.stamp, rewrite.bytes))
        note = Quoted(exampleTo) + QStringLiteral(" could not be written; its include line still names ")
            + Quoted(current) + QStringLiteral(".");
    if (!note.isEmpty())
        dialogs_.ShowMessage(kRenameTitle, note);
    return isFolder ? WithTrailingSlash(FolderPart(from) + name) : FolderPart(from) + name;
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
    const platform::FolderHandle source = HoldFolder(FolderPart(from));
    const platform::FolderHandle target = HoldFolder(into);
    if (!source.IsOpen() || !target.IsOpen()) {
        dialogs_.ShowMessage(kMoveTitle, CannotReach(name, QStringLiteral("moved")));
        return {};
    }
    if (source.IsSameFolder(target))
        return {};
    const bool withExample = !isFolder && !examplePath.empty() && FolderPart(examplePath) == FolderPart(from);
    const std::string example = withExample ? FilePart(examplePath) : std::string();
    const PairMoveResult result = MoveEntryPair(source, name, example, target, name, example);
    if (result.outcome != platform::MoveOutcome::Moved) {
        dialogs_.ShowMessage(kMoveTitle, WhyNot(result, name, into, QStringLiteral("moved")));
        return {};
    }
    return isFolder ? WithTrailingSlash(into + name) : into + name;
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
