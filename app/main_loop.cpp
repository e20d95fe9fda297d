// The main loop's rules on top of Qt's event loop: end on losing the foreground,
// the menu bar by the pointer, and the raw double-click for the dispatch.
#include "app/main_loop.h"

#include "app/dispatch.h"
#include "app/main_window.h"
#include "app/modal_scope.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "settings/tool_settings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QTimer>

namespace {

// How long to wait, after a dialog or the paste, before looking at the
// foreground again: X11 reports activation late (Qt itself holds focus-out
// back for 100 ms), and the window manager needs a moment to hand the focus
// back from a closed dialog.
constexpr int kRecheckDelayMs = 400;

// X11 tells of a lost focus before anyone has it again: a window manager
// hands the focus back from a closed dialog when it gets to it, and a loaded
// machine can take longer than Qt's 100 ms of patience. So a loss ends the
// program at once only when another program's window is in front; while
// nobody or one of Quillbox's own windows is, it is looked at again, and after
// this long with no foreground of its own Quillbox ends all the same (the
// user clicked the desktop, say).
constexpr int kSettleStepMs = 100;
constexpr qint64 kSettleLimitMs = 1500;

} // namespace

MainLoop::MainLoop(MainWindow& window, Dispatcher& dispatcher) : window_(window), dispatcher_(dispatcher)
{
    ModalScope::WhenAllClosed([this] { QTimer::singleShot(kRecheckDelayMs, this, [this] { CheckForeground(); }); });
    settleTimer_.setSingleShot(true);
    connect(&settleTimer_, &QTimer::timeout, this, &MainLoop::CheckForeground);
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainLoop::OnApplicationStateChanged);
}

MainLoop::~MainLoop()
{
    ModalScope::WhenAllClosed({});
}

void MainLoop::EndOnLostForeground()
{
    SaveToolSettings(window_);
    platform::KeepClipboardAfterExit();
    platform::EndProcessNow();
}

void MainLoop::CheckForeground()
{
    if (!armed_ || ModalScope::Open() || window_.isActiveWindow()) {
        settleTimer_.stop();
        settling_.invalidate();
        return;
    }
    const std::uint32_t active = platform::ActiveWindow();
    if (active != 0 && !IsOwnWindow(active))
        EndOnLostForeground();
    if (!settling_.isValid())
        settling_.start();
    else if (settling_.elapsed() >= kSettleLimitMs)
        EndOnLostForeground();
    settleTimer_.start(kSettleStepMs);
}

bool MainLoop::IsOwnWindow(std::uint32_t window) const
{
    for (const QWindow* own : QGuiApplication::allWindows()) {
        // The IDE's window is known to Qt too, as the parent the tool form
        // lies over; winId() would create a native window for one that has none yet.
        if (own->type() == Qt::ForeignWindow || own->handle() == nullptr)
            continue;
        if (static_cast<std::uint32_t>(own->winId()) == window)
            return true;
    }
    return false;
}

void MainLoop::OnApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        CheckForeground();
}

bool MainLoop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Activation on X11 comes when the window manager gets to it; until
        // the window has been in front once, it has no foreground to lose.
        if (watched == &window_)
            armed_ = true;
        break;
    case QEvent::WindowDeactivate:
        if (watched == &window_)
            QTimer::singleShot(0, this, [this] { CheckForeground(); });
        break;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A mouse event is offered again to every parent it propagates to;
        // the platform sends the message once.
        if (mouse->button() == Qt::LeftButton && watched->isWidgetType()
            && static_cast<qint64>(mouse->timestamp()) != lastDoubleClick_) {
            lastDoubleClick_ = static_cast<qint64>(mouse->timestamp());
            QTimer::singleShot(0, this, [this] { dispatcher_.DispatchEvent(RawMessage{kLeftButtonDoubleClick}); });
        }
        break;
    }
    default: break;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType())
            window_.UpdateMenuBar();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Qt updates the active window after its filters have seen the event.
        if (watched == &window_)
            QTimer::singleShot(0, &window_, [this] { window_.UpdateMenuBar(); });
        break;
    default: break;
    }
    return false;
}
