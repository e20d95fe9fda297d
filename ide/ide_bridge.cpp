// Talking to the IDE that started Quillbox: opening files in it and pasting into its editor.
#include "ide/ide_bridge.h"

#include "ide/tool_handle.h"
#include "platform/process.h"
#include "platform/shell.h"

#include <QApplication>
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

// One paste's steps, each retried every kWaitMs until its limit.
class Paste {
public:
    Paste(PasteBackend& desktop, const PasteLimits& limits) : desktop_(desktop), limits_(limits) {}

    // Makes the clipboard hold the text; wroteIt tells whether it had to be written.
    // Without readFirst the text goes on at once: a clipboard whose text just read
    // as unknown would only take the whole bound again to read as unknown.
    bool PutOnClipboard(const QString& text, bool readFirst, bool& wroteIt)
    {
        const std::int64_t start = desktop_.NowMs();
        for (bool read = readFirst;; read = true) {
            if (read && desktop_.ClipboardText() == text)
                return true;
            if (desktop_.NowMs() - start >= limits_.retryMs)
                return false;
            wroteIt = desktop_.SetClipboardText(text) || wroteIt;
            desktop_.Wait(kWaitMs);
        }
    }

    bool BringForward(std::uint32_t target)
    {
        // Window managers put their own frame around a client, so both sides are
        // compared as the root window's child that holds them.
        const std::uint32_t wanted = desktop_.TopLevelWindowOf(target);
        const std::int64_t start = desktop_.NowMs();
        for (;;) {
            const std::uint32_t active = desktop_.ActiveWindow();
            if (wanted != 0 && active != 0 && desktop_.TopLevelWindowOf(active) == wanted)
                return true;
            if (desktop_.NowMs() - start >= limits_.retryMs)
                return false;
            desktop_.ActivateWindow(target);
            desktop_.Wait(kWaitMs);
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
        return desktop_.SendKeyEvents(keys);
    }

    bool WaitForKeysReleased()
    {
        const std::int64_t start = desktop_.NowMs();
        for (;;) {
            // V first; Ctrl is asked only when V reads up.
            if (!desktop_.KeyIsDown(platform::Key::V) && !desktop_.KeyIsDown(platform::Key::Control))
                return true;
            if (desktop_.NowMs() - start >= limits_.retryMs)
                return false;
            desktop_.Wait(kWaitMs);
        }
    }

    // The IDE asks for the clipboard's content some milliseconds after the keys;
    // putting the old text back before that would paste the old text.
    bool WaitForFetch(int fetchesBefore, std::int64_t keysSentAt)
    {
        for (;;) {
            if (desktop_.ClipboardFetchCount() > fetchesBefore)
                return true;
            if (desktop_.NowMs() - keysSentAt >= limits_.fetchMs)
                return false;
            desktop_.Wait(kWaitMs);
        }
    }

private:
    PasteBackend& desktop_;
    const PasteLimits& limits_;
};

} // namespace

bool RunOrOpen(const std::string& target, platform::OpenFailedLater failedLater)
{
    return platform::StartProgram(target) || platform::OpenWithDesktop(target, std::move(failedLater));
}

bool OpenInIde(const std::string& path, platform::OpenFailedLater failedLater)
{
    // Files from archives and clones often keep an execute bit; a library
    // file is a document whatever its permissions, so it is only ever opened.
    const std::string ide = platform::EnvironmentVariable("PB_TOOL_IDE");
    if (!ide.empty() && platform::StartProgramWith(ide, path))
        return true;
    return platform::OpenFileWithDesktop(path, std::move(failedLater));
}

PasteResult PasteIntoIde(const QString& text, const PasteLimits& limits, PasteBackend& desktop)
{
    PasteResult result;
    const std::int64_t handle = ReadToolHandle("PB_TOOL_MainWindow");
    const std::uint32_t target = handle != 0 ? desktop.ResolveToolWindow(handle) : 0;
    // A text that could not be read whole is not put back: neither a part of
    // it nor an empty text is what the user had.
    QString saved;
    const bool savedKnown = desktop.ReadClipboardText(saved);
    if (target == 0) {
        TellNotATool();
        result.outcome = PasteOutcome::NotATool;
        return result;
    }

    Paste paste(desktop, limits);
    auto restore = [&] {
        if (savedKnown)
            desktop.SetClipboardText(saved);
    };
    auto giveUp = [&](PasteOutcome outcome) {
        if (result.wroteClipboard)
            restore();
        result.outcome = outcome;
        return result;
    };
    if (!paste.PutOnClipboard(text, savedKnown, result.wroteClipboard))
        return giveUp(PasteOutcome::ClipboardNotTaken);
    if (!paste.BringForward(target))
        return giveUp(PasteOutcome::IdeNotActivated);

    const int fetchesBefore = result.wroteClipboard ? desktop.ClipboardFetchCount() : 0;
    const std::int64_t keysSentAt = desktop.NowMs();
    if (!paste.TypeControlV())
        return giveUp(PasteOutcome::KeysNotSent);
    const bool released = paste.WaitForKeysReleased();
    // When the text was there already another program serves it, and what
    // goes back is that same text: no fetch of ours to wait for.
    if (result.wroteClipboard)
        result.textFetched = paste.WaitForFetch(fetchesBefore, keysSentAt);
    restore();
    result.outcome = released ? PasteOutcome::Pasted : PasteOutcome::KeysHeld;
    return result;
}

QString PasteFailure(const PasteResult& result)
{
    const char* why = nullptr;
    switch (result.outcome) {
    case PasteOutcome::ClipboardNotTaken: why = "the clipboard could not be made to hold it"; break;
    case PasteOutcome::IdeNotActivated: why = "the IDE's window did not come to the front"; break;
    case PasteOutcome::KeysNotSent: why = "the keys that paste it could not be sent"; break;
    case PasteOutcome::Pasted:
    case PasteOutcome::KeysHeld:
        if (result.wroteClipboard && !result.textFetched)
            why = "the IDE did not ask for it";
        break;
    case PasteOutcome::NotATool: break;
    }
    return why == nullptr
        ? QString()
        : QStringLiteral("The text did not reach the IDE: ") + QString::fromUtf8(why) + QStringLiteral(".");
}
