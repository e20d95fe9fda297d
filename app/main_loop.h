// The main loop's rules on top of Qt's event loop: end on losing the foreground,
// the menu bar by the pointer, and the raw double-click for the dispatch.
#pragma once

#include "app/events.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>

class Dispatcher;
class MainWindow;

class MainLoop final : public QObject {
public:
    MainLoop(MainWindow& window, Dispatcher& dispatcher);
    ~MainLoop() override;

    // Saves the tool settings and ends the program.
    [[noreturn]] void EndOnLostForeground();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnApplicationStateChanged(Qt::ApplicationState state);
    void CheckForeground();
    bool IsOwnWindow(std::uint32_t window) const;

    MainWindow& window_;
    Dispatcher& dispatcher_;
    bool armed_ = false;
    qint64 lastDoubleClick_ = -1;
    // While nobody else is known to be in front, the check is repeated for a
    // bounded time before the foreground counts as lost.
    QTimer settleTimer_;
    QElapsedTimer settling_;
};
