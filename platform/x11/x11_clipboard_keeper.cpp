// The helper process that keeps serving Quillbox's clipboard text after Quillbox has ended.
#include "platform/clipboard.h"

#include "platform/file_system.h"
#include "platform/x11/x11_clipboard_selection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace platform {

extern const char kClipboardKeeperArgument[];

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

} // namespace

// The helper is started as: program, marker, file holding the text, the
// window that owned the clipboard when it was handed over.
bool IsClipboardKeeperInvocation(int argc, char** argv)
{
    return argc == 4 && argv != nullptr && argv[1] != nullptr && std::strcmp(argv[1], kClipboardKeeperArgument) == 0;
}

int RunClipboardKeeper(int argc, char** argv)
{
    if (!IsClipboardKeeperInvocation(argc, argv))
        return 0;
    std::string text;
    // The file is the one Quillbox wrote for us, as long as the text it had.
    const bool read = ReadFileBytes(argv[2], text, SIZE_MAX);
    ::unlink(argv[2]);
    if (!read)
        return 0;
    const auto previousOwner = static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 10));

    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return 0;
    x11::ClipboardSelection selection(connection.get());
    if (!selection.IsValid())
        return 0;
    // Someone else took the clipboard while we started: theirs stays. When
    // the owner has already gone, nobody holds it, and our text goes back.
    const xcb_window_t owner = selection.CurrentOwner();
    if (owner != previousOwner && owner != XCB_WINDOW_NONE)
        return 0;
    if (!selection.Own(text))
        return 0;

    if (!selection.PumpUntil(-1, [&] { return !selection.Owns(); }))
        return 0; // the display has gone
    // A program may still be reading a large text piece by piece.
    while (selection.IsSending()) {
        if (!selection.Pump(1000) && xcb_connection_has_error(connection.get()))
            break;
    }
    return 0;
}

} // namespace platform
