// The main loop's rules on top of Qt's event loop: end on losing the foreground,
// on Escape or on closing, the menu bar by the pointer and by the keyboard, and
// the raw double-click for the dispatch.
#include "app/main_loop.h"

#include "app/dispatch.h"
#include "app/main_window.h"
#include "app/modal_scope.h"
#include "ide/tool_handle.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "settings/tool_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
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
    ConnectKeys();
}

void MainLoop::ConnectKeys()
{
    // Anywhere in the window. A menu, the menu bar holding the keyboard and a
    // dialog each take Escape before it gets here.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window_);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!cancel_ || !cancel_())
            Leave();
    });
    auto* menuBar = new QShortcut(QKeySequence(Qt::Key_F10), &window_);
    menuBar->setContext(Qt::WindowShortcut);
    connect(menuBar, &QShortcut::activated, this, [this] {
        if (window_.MenuBarHasKeyboard())
            window_.TakeKeyboardFromMenuBar();
        else
            window_.GiveMenuBarTheKeyboard();
    });
    connect(&window_, &MainWindow::CloseRequested, this, [this] { Leave(); });
    // The keyboard leaves the menu bar by Escape or by a chosen item; the
    // focus moves then, and the bar may go.
    const auto recheck = [this] { QTimer::singleShot(0, &window_, [this] { window_.UpdateMenuBar(); }); };
    connect(qApp, &QApplication::focusChanged, this, recheck);
    if (QMenuBar* bar = window_.menuBar()) {
        for (QMenu* menu : bar->findChildren<QMenu*>())
            connect(menu, &QMenu::aboutToHide, this, recheck);
    }
}

void MainLoop::CancelFirstOnEscape(std::function<bool()> cancel)
{
    cancel_ = std::move(cancel);
}

void MainLoop::Leave()
{
    // In tool form the IDE gets the foreground back, as if the user had
    // clicked it; with no IDE window known there is nobody to hand it to,
    // and Quillbox just ends.
    if (window_.Mode() == WindowMode::Tool) {
        if (const std::uint32_t ide = platform::ResolveToolWindow(ReadToolHandle("PB_TOOL_MainWindow")))
            platform::ActivateWindow(ide);
    }
    EndOnLostForeground();
}

// Alt pressed and released with nothing else in between, and not while a
// button of the pointer went down, gives the menu bar the keyboard. Qt's menu
// bar does the same by itself, but only while it is shown.
void MainLoop::WatchAltAlone(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt && (key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == 0) {
            if (!key->isAutoRepeat() && !altAlone_) {
                altAlone_ = true;
                altWhileBarShown_ = window_.MenuBarShown();
            }
        } else {
            altAlone_ = false;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Alt || !altAlone_)
            break;
        altAlone_ = false;
        if (!altWhileBarShown_ && QApplication::activePopupWidget() == nullptr && window_.isActiveWindow())
            window_.GiveMenuBarTheKeyboard();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate: altAlone_ = false; break;
    default: break;
    }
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
    // Only what the user did; the menu bar is itself told of an Alt key.
    if (event->spontaneous())
        WatchAltAlone(event);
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
