// The desktop clipboard's Unicode text, kept alive after Quillbox has ended.
#pragma once

#include <QString>

namespace platform {

// The clipboard's text; empty when it holds no text or cannot be read.
QString ClipboardText();

// Sets text to the clipboard's text, as ClipboardText does. False when the
// text is unknown: its owner offered text but did not hand it over whole
// within two seconds, or it is larger than 32 MB. text is then empty and is
// no copy of what the clipboard held.
bool ReadClipboardText(QString& text);

// Puts the text on the clipboard as its only content; false when the clipboard could not be taken.
bool SetClipboardText(const QString& text);

// Sleeps for the given milliseconds while still answering other programs'
// requests for the text this program has put on the clipboard, without
// dispatching any of the program's own events.
void WaitServingClipboard(int milliseconds);

// How many times other programs have fetched the text of the last
// SetClipboardText (asking for the text itself, not for the list of formats).
int ClipboardFetchCount();

// Called right before the process ends: when the clipboard still holds text
// of this program, hands it to a helper process that keeps serving it until
// another program takes the clipboard. Returns once the helper has taken the
// clipboard, or after a short bound.
void KeepClipboardAfterExit();

// True when the process was started as that helper; main() asks this first,
// before anything else is set up, and then returns RunClipboardKeeper's result.
bool IsClipboardKeeperInvocation(int argc, char** argv);

// Serves the handed-over text until another program owns the clipboard or
// the display goes away. Needs no QApplication.
int RunClipboardKeeper(int argc, char** argv);

} // namespace platform
