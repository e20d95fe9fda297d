// The command dispatch: what each control event, menu event and raw message does.
#pragma once

#include "app/events.h"

class MainLoop;
class MainWindow;

namespace library {
class UserDialogs;
}

// Turns the Qt signals of the tree, the splitter and the menu bar into events
// for the main loop's dispatcher.
void ConnectEvents(MainWindow& window, MainLoop& loop);

void DispatchEvent(MainWindow& window, const Event& event);

// The dialogs the library operations ask through; nullptr gives back the
// program's own (Qt's input dialog and message boxes).
void UseUserDialogs(library::UserDialogs* dialogs);
