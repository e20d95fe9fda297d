// Talking to the IDE that started Quillbox: opening files in it and pasting into its editor.
#pragma once

#include "ide/paste_backend.h"
#include "platform/shell.h"

#include <QString>

#include <string>

// How a paste ended. Only Pasted means the keys went to the IDE's window.
enum class PasteOutcome {
    Pasted,
    NotATool,          // no IDE window to paste into; the message was shown
    ClipboardNotTaken, // the clipboard could not be made to hold the text
    IdeNotActivated,   // the IDE's window did not come to the foreground
    KeysNotSent,       // the synthetic keys could not be sent
    KeysHeld,          // the keys still read down when the wait ran out
};

struct PasteResult {
    PasteOutcome outcome = PasteOutcome::NotATool;
    bool wroteClipboard = false; // the text had to be put on the clipboard
    bool textFetched = false;    // the IDE was seen to fetch it before the restore
};

// The longest each step keeps trying. Every retry waits 10 ms.
struct PasteLimits {
    int retryMs = 2000; // taking the clipboard, activating the IDE, keys released
    int fetchMs = 1500; // after the keys, for the IDE to fetch the text
};

// Starts the target as a program when it is an executable file, and
// otherwise opens it (a file, folder or web address) the desktop's way.
// False when neither happened; failedLater is called when the desktop's
// opener gives up after it was started. Not for library files: see OpenInIde.
bool RunOrOpen(const std::string& target, platform::OpenFailedLater failedLater = {});

// Opens a library file in the IDE, never starting the file itself: with the
// IDE's program named in PB_TOOL_IDE, that program gets the file as its one
// argument; otherwise the desktop's association for the file leads there.
// False when nothing took the file: no IDE could be started and the desktop
// has no opener for it; failedLater is called when the desktop's opener was
// started but found no application for the file.
bool OpenInIde(const std::string& path, platform::OpenFailedLater failedLater = {});

// Types the text into the IDE's editor through the clipboard and Ctrl+V, and
// puts the user's clipboard text back afterwards (unless it could not be read
// whole: then the text stays on the clipboard). Returns once the paste is
// done or given up; it never runs Quillbox's own events meanwhile.
PasteResult PasteIntoIde(const QString& text, const PasteLimits& limits = {},
                         PasteBackend& desktop = DesktopPasteBackend());

// Why the text did not reach the IDE, as a sentence for the user; "" when it
// did, when that cannot be known, or when the user was told already (no IDE
// window). An IDE that never asked for the text written for it got none of it:
// the user's own text was back on the clipboard by then.
QString PasteFailure(const PasteResult& result);
