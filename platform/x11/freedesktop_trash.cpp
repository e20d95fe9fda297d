// The trash on Linux: the freedesktop.org trash, through Qt, with the read-only rule of Quillbox's delete.
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {
namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsReadOnlyFile(const struct stat& st)
{
    return !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Qt falls back on the home trash, and when it cannot make that one either
// it moves the file into "files" of the current folder and reports success.
// The home trash is therefore made first, and without it nothing moves.
bool HomeTrashExists()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !data.isEmpty() && QDir::isAbsolutePath(data) && QDir().mkpath(data + QStringLiteral("/Trash"));
}

// Qt takes names as text; a name whose bytes do not come back unchanged
// from that round trip would name another file, so it is not handed over.
bool Trash(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    const QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes || !HomeTrashExists())
        return false;
    QString where;
    if (!QFile::moveToTrash(name, &where))
        return false;
    if (QDir::isAbsolutePath(where))
        return true;
    // Not a trash after all: the file goes back where it was.
    QFile::rename(where, name);
    return false;
}

std::vector<std::string> Children(const std::string& folder)
{
    std::vector<std::string> children;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return children;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            children.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    return children;
}

bool HoldsReadOnlyFile(const std::string& folder)
{
    for (const std::string& child : Children(folder)) {
        struct stat st {};
        if (::lstat(child.c_str(), &st) != 0)
            continue;
        if (IsReadOnlyFile(st) || (S_ISDIR(st.st_mode) && HoldsReadOnlyFile(child)))
            return true;
    }
    return false;
}

// Trashes what may go, piece by piece; movedAny tells whether anything went.
void TrashAllButReadOnly(const std::string& folder, bool& movedAny, bool& refused)
{
    for (const std::string& child : Children(folder)) {
        if (refused)
            return;
        struct stat st {};
        if (::lstat(child.c_str(), &st) != 0 || IsReadOnlyFile(st))
            continue;
        if (S_ISDIR(st.st_mode) && HoldsReadOnlyFile(child)) {
            TrashAllButReadOnly(child, movedAny, refused);
        } else if (Trash(child)) {
            movedAny = true;
        } else if (!movedAny) {
            // The first piece already found no trash: leave the rest whole.
            refused = true;
        }
    }
}

} // namespace

TrashOutcome MoveFileToTrash(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return TrashOutcome::Kept;
    if (IsReadOnlyFile(st))
        return TrashOutcome::Kept;
    return Trash(path) ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
}

TrashOutcome MoveFolderToTrash(const std::string& path)
{
    const std::string folder = WithoutTrailingSlashes(path);
    struct stat st {};
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0)
        return TrashOutcome::Kept;
    if (!S_ISDIR(st.st_mode) || !HoldsReadOnlyFile(folder))
        return Trash(folder) ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
    bool movedAny = false;
    bool refused = false;
    TrashAllButReadOnly(folder, movedAny, refused);
    return refused ? TrashOutcome::NoTrash : TrashOutcome::Kept;
}

} // namespace platform
