// The trash on Linux: the freedesktop.org trash through GIO, the implementation the desktop's file managers restore
// from.
#include "platform/trash.h"

#include <gio/gio.h>
#include <string>
#include <sys/stat.h>

namespace platform {

// GIO keeps the freedesktop.org trash rules where a hand-written trash went wrong:
// the trash of the file's own file system (its top folder's, when that is
// not the home's), Path= escaped so that any name comes back, the info file
// written before the move and taken back when the move fails, and no partial
// entry on a full disk. GLib is in the process anyway, under Qt's event loop.
TrashOutcome MoveToTrash(const std::string& path, std::string& why)
{
    why.clear();
    std::string target = path;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    struct stat before {};
    if (target.empty() || ::lstat(target.c_str(), &before) != 0)
        return TrashOutcome::NoTrash;
    // The local file system's own GFile, never a module's: no daemon is
    // asked, and a name is the file system's bytes as they are.
    GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), target.c_str());
    GError* error = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (error != nullptr) {
        why = error->message;
        g_error_free(error);
    }
    // What is still there under the name is the item itself when the trash
    // did not take it, whatever it said.
    struct stat after {};
    if (::lstat(target.c_str(), &after) == 0 && after.st_dev == before.st_dev && after.st_ino == before.st_ino)
        return TrashOutcome::NoTrash;
    return trashed ? TrashOutcome::Trashed : TrashOutcome::NoTrash;
}

} // namespace platform
