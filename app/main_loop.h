// The main loop's rules on top of Qt's event loop: end on losing the foreground,
// on Escape or on closing, the menu bar by the pointer and by the keyboard, and
// the raw double-click for the dispatch.
#pragma once

#include "app/events.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

class Dispatcher;
class MainWindow;

class MainLoop final : public QObject {
public:
    MainLoop(MainWindow& window, Dispatcher& dispatcher);
    ~MainLoop() override;

    // Saves the tool settings and ends the program.
    [[noreturn]] void EndOnLostForeground();
    // What Escape cancels before it ends Quillbox: true when cancel found
    // something to cancel (an open find field) and did.
    void CancelFirstOnEscape(std::function<bool()> cancel);
    // Gives the IDE the foreground back (in tool form) and ends as on losing it.
    [[noreturn]] void Leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnApplicationStateChanged(Qt::ApplicationState state);
    void CheckForeground();
    bool IsOwnWindow(std::uint32_t window) const;
    void ConnectKeys();
    void WatchAltAlone(QEvent* event);

    MainWindow& window_;
    Dispatcher& dispatcher_;
    bool armed_ = false;
    qint64 lastDoubleClick_ = -1;
    std::function<bool()> cancel_;
    // An Alt key is down with nothing else pressed since; whether the menu
    // bar was shown then (Qt's own bar answers that Alt itself).
    bool altAlone_ = false;
    bool altWhileBarShown_ = false;
    // While nobody else is known to be in front, the check is repeated for a
    // bounded time before the foreground counts as lost.
    QTimer settleTimer_;
    QElapsedTimer settling_;
};
