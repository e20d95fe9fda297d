// What the paste asks of the desktop, answered by the real one through platform/.
#include "ide/paste_backend.h"

#include "platform/clipboard.h"
#include "platform/window_system.h"

#include <QElapsedTimer>

namespace {

// Forwards each call to the platform function of the same name, except that Wait goes to
// WaitServingClipboard and NowMs reads the object's own timer.
class DesktopBackend final : public PasteBackend {
public:
    // A QElapsedTimer has no meaningful elapsed time until started, so it starts before anyone can
    // call NowMs.
    DesktopBackend() { clock_.start(); }

    std::uint32_t ResolveToolWindow(std::int64_t handle) override { return platform::ResolveToolWindow(handle); }
    QString ClipboardText() override { return platform::ClipboardText(); }
    bool ReadClipboardText(QString& text) override { return platform::ReadClipboardText(text); }
    bool SetClipboardText(const QString& text) override { return platform::SetClipboardText(text); }
    int ClipboardFetchCount() override { return platform::ClipboardFetchCount(); }
    std::uint32_t ActiveWindow() override { return platform::ActiveWindow(); }
    std::uint32_t TopLevelWindowOf(std::uint32_t window) override { return platform::TopLevelWindowOf(window); }
    bool ActivateWindow(std::uint32_t window) override { return platform::ActivateWindow(window); }
    bool SendKeyEvents(std::span<const platform::KeyEvent> events) override { return platform::SendKeyEvents(events); }
    bool KeyIsDown(platform::Key key) override { return platform::KeyIsDown(key); }
    // A plain sleep would leave the IDE's request for the pasted text unanswered, and the paste's
    // wait for that fetch would run out.
    void Wait(int milliseconds) override { platform::WaitServingClipboard(milliseconds); }
    std::int64_t NowMs() override { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
};

} // namespace

PasteBackend& DesktopPasteBackend()
{
    // Built on the first call and shared from then on, so times taken by different callers come
    // from one clock.
    static DesktopBackend backend;
    return backend;
}
