// What the paste asks of the desktop: the clipboard, the windows, the keyboard
// and the time. Behind one interface, so that a test can record every step and
// give the answers a real desktop cannot be made to give on demand.
#pragma once

#include "platform/keyboard.h"

#include <QString>

#include <cstdint>
#include <span>

class PasteBackend {
public:
    virtual ~PasteBackend() = default;

    virtual std::uint32_t ResolveToolWindow(std::int64_t handle) = 0;
    virtual QString ClipboardText() = 0;
    // False when the text is unknown (not handed over whole); text is then empty.
    virtual bool ReadClipboardText(QString& text) = 0;
    virtual bool SetClipboardText(const QString& text) = 0;
    virtual int ClipboardFetchCount() = 0;
    virtual std::uint32_t ActiveWindow() = 0;
    virtual std::uint32_t TopLevelWindowOf(std::uint32_t window) = 0;
    virtual bool ActivateWindow(std::uint32_t window) = 0;
    virtual bool SendKeyEvents(std::span<const platform::KeyEvent> events) = 0;
    virtual bool KeyIsDown(platform::Key key) = 0;
    // Waits, still serving the clipboard's text to other programs.
    virtual void Wait(int milliseconds) = 0;
    // A monotonic clock in milliseconds; only differences count.
    virtual std::int64_t NowMs() = 0;
};

// The real desktop, through platform/.
PasteBackend& DesktopPasteBackend();
