// Quillbox's own connection to the X display, beside Qt's, for the clipboard, keys and activation.
#include "platform/x11/x11_private_connection.h"

#include "platform/x11/x11_clipboard_selection.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <memory>

namespace platform::x11 {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct State {
    std::unique_ptr<Display, DisplayCloser> display;
    std::unique_ptr<ClipboardSelection> clipboard;
    QPointer<QSocketNotifier> notifier;
    PrivateConnection view;

    ~State()
    {
        delete notifier.data();
        // The selection's window goes before the connection it lives on.
        clipboard.reset();
    }
};

std::unique_ptr<State> Open()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (native == nullptr || native->display() == nullptr)
        return nullptr;
    auto state = std::make_unique<State>();
    state->display.reset(XOpenDisplay(DisplayString(native->display())));
    if (!state->display)
        return nullptr;
    // Events are read through xcb only; Xlib is used for requests alone.
    XSetEventQueueOwner(state->display.get(), XCBOwnsEventQueue);
    xcb_connection_t* xcb = XGetXCBConnection(state->display.get());
    state->clipboard = std::make_unique<ClipboardSelection>(xcb);
    if (!state->clipboard->IsValid())
        return nullptr;
    state->view.display = state->display.get();
    state->view.xcb = xcb;
    state->view.root = DefaultRootWindow(state->display.get());
    state->view.clipboard = state->clipboard.get();

    // In the normal course requests are answered from Qt's event loop; the
    // waits of a paste answer them themselves.
    auto* notifier =
        new QSocketNotifier(static_cast<qintptr>(xcb_get_file_descriptor(xcb)), QSocketNotifier::Read, qGuiApp);
    ClipboardSelection* clipboard = state->clipboard.get();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [clipboard] { clipboard->Pump(0); });
    state->notifier = notifier;
    return state;
}

} // namespace

PrivateConnection* Private()
{
    static bool tried = false;
    static std::unique_ptr<State> state;
    if (!tried && qGuiApp != nullptr) {
        tried = true;
        state = Open();
    }
    return state ? &state->view : nullptr;
}

void ServeQueuedEvents()
{
    if (PrivateConnection* connection = Private())
        connection->clipboard->Pump(0);
}

} // namespace platform::x11
