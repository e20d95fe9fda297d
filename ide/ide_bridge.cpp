// Talking to the IDE that started Quillbox: opening files in it and pasting into its editor.
#include "ide/ide_bridge.h"

#include "ide/tool_handle.h"
#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "platform/shell.h"
#include "platform/window_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <array>

namespace {

constexpr int kWaitMs = 10;

void TellNotATool()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillbox"),
                    QStringLiteral("You must run this program as an IDE-Tool!"), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

// Makes the clipboard hold the text; wroteIt tells whether it had to be written.
// Without readFirst the text goes on at once: a clipboard whose text just read
// as unknown would only take the whole bound again to read as unknown.
bool PutOnClipboard(const QString& text, bool readFirst, int limitMs, bool& wroteIt)
{
    QElapsedTimer clock;
    clock.start();
    for (bool read = readFirst;; read = true) {
        if (read && platform::ClipboardText() == text)
            return true;
        if (clock.elapsed() >= limitMs)
            return false;
        wroteIt = platform::SetClipboardText(text) || wroteIt;
        platform::WaitServingClipboard(kWaitMs);
    }
}

bool BringForward(std::uint32_t target, int limitMs)
{
    // Window managers put their own frame around a client, so both sides are
    // compared as the root window's child that holds them.
    const std::uint32_t wanted = platform::TopLevelWindowOf(target);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const std::uint32_t active = platform::ActiveWindow();
        if (wanted != 0 && active != 0 && platform::TopLevelWindowOf(active) == wanted)
            return true;
        if (clock.elapsed() >= limitMs)
            return false;
        platform::ActivateWindow(target);
        platform::WaitServingClipboard(kWaitMs);
    }
}

bool TypeControlV()
{
    using platform::Key;
    const std::array<platform::KeyEvent, 4> keys = {{
        {Key::Control, true},
        {Key::V, true},
        {Key::V, false},
        {Key::Control, false},
    }};
    return platform::SendKeyEvents(keys);
}

bool WaitForKeysReleased(int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // V first; Ctrl is asked only when V reads up.
        if (!platform::KeyIsDown(platform::Key::V) && !platform::KeyIsDown(platform::Key::Control))
            return true;
        if (clock.elapsed() >= limitMs)
            return false;
        platform::WaitServingClipboard(kWaitMs);
    }
}

// The IDE asks for the clipboard's content some milliseconds after the keys;
// putting the old text back before that would paste the old text.
bool WaitForFetch(int fetchesBefore, const QElapsedTimer& sinceKeys, int limitMs)
{
    for (;;) {
        if (platform::ClipboardFetchCount() > fetchesBefore)
            return true;
        if (sinceKeys.elapsed() >= limitMs)
            return false;
        platform::WaitServingClipboard(kWaitMs);
    }
}

} // namespace

void RunOrOpen(const std::string& target)
{
    if (!platform::StartProgram(target))
        platform::OpenWithDesktop(target);
}

void OpenInIde(const std::string& path)
{
    // Files from archives and clones often keep an execute bit; a library
    // file is a document whatever its permissions, so it is only ever opened.
    const QByteArray ide = qgetenv("PB_TOOL_IDE");
    if (!ide.isEmpty() && platform::StartProgramWith(ide.toStdString(), path))
        return;
    platform::OpenFileWithDesktop(path);
}

PasteResult PasteIntoIde(const QString& text, const PasteLimits& limits)
{
    PasteResult result;
    const std::int64_t handle = ReadToolHandle("PB_TOOL_MainWindow");
    const std::uint32_t target = handle != 0 ? platform::ResolveToolWindow(handle) : 0;
    // A text that could not be read whole is not put back: neither a part of
    // it nor an empty text is what the user had.
    QString saved;
    const bool savedKnown = platform::ReadClipboardText(saved);
    if (target == 0) {
        TellNotATool();
        result.outcome = PasteOutcome::NotATool;
        return result;
    }

    auto restore = [&] {
        if (savedKnown)
            platform::SetClipboardText(saved);
    };
    auto giveUp = [&](PasteOutcome outcome) {
        if (result.wroteClipboard)
            restore();
        result.outcome = outcome;
        return result;
    };
    if (!PutOnClipboard(text, savedKnown, limits.retryMs, result.wroteClipboard))
        return giveUp(PasteOutcome::ClipboardNotTaken);
    if (!BringForward(target, limits.retryMs))
        return giveUp(PasteOutcome::IdeNotActivated);

    const int fetchesBefore = result.wroteClipboard ? platform::ClipboardFetchCount() : 0;
    QElapsedTimer sinceKeys;
    sinceKeys.start();
    if (!TypeControlV())
        return giveUp(PasteOutcome::KeysNotSent);
    const bool released = WaitForKeysReleased(limits.retryMs);
    // When the text was there already another program serves it, and what
    // goes back is that same text: no fetch of ours to wait for.
    if (result.wroteClipboard)
        result.textFetched = WaitForFetch(fetchesBefore, sinceKeys, limits.fetchMs);
    restore();
    result.outcome = released ? PasteOutcome::Pasted : PasteOutcome::KeysHeld;
    return result;
}
