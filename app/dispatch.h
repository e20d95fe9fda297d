// The command dispatch: what each control event, menu event and raw message does.
#pragma once

#include "app/events.h"
#include "app/ide_source.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class MainWindow;
class QPoint;
class QTreeView;

namespace library {
class FileOperations;
class UserDialogs;
} // namespace library

// One per main window: it owns the dialogs its commands ask through and
// turns every event into the command it means.
class Dispatcher final : public QObject {
public:
    // dialogs, when given, replaces the program's own (Qt's input dialog and
    // message boxes), for tests; it must outlive the dispatcher.
    explicit Dispatcher(MainWindow& window, library::UserDialogs* dialogs = nullptr);
    ~Dispatcher() override;

    // Turns the Qt signals of the tree, the splitter and the menu bar into events.
    void ConnectEvents();

    void DispatchEvent(const Event& event);

    // Hands the event to DispatchEvent after the one being handled, as a queue would.
    void Post(const Event& event);

    // The IDE's current source, for the commands that take its selection,
    // its caret or its folder; the entries it includes are marked in the tree.
    void UseIdeSource(IdeSource source);

protected:
    // The tree's context-menu requests that the keyboard made.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a command needs before it runs; without it the command does nothing.
    enum class Needs { Nothing, Selection, FileEntry, IdeSelection };
    struct Command {
        int item;
        Needs needs;
        void (Dispatcher::*run)(int item);
    };
    static const Command kCommands[];
    static const Command* FindCommand(int item);

    void RunCommand(int item);
    bool Holds(Needs needs);
    void OnControlEvent(const ControlEvent& event);
    void OnRawMessage(const RawMessage& message);
    void RunDoubleclickAction();
    void ShowEntryMenu(const QPoint& at);
    void ConnectTreeKeys(QTreeView& tree);
    void AskForEntryMenu(ControlEventType type);
    // Where a menu asked for by a key opens: at the selected item, in sight.
    QPoint SelectedItemPoint();
    void MoveDropped(const ControlEvent& event);
    library::FileOperations Operations();
    // A failure of a command, in a message box over the window.
    void TellFailure(const QString& text);
    // The same, for the desktop's opener giving up after it was started.
    std::function<void()> TellLater(const QString& text);
    // Opens a library file in the IDE, and says so when nothing took it.
    void Open(const std::string& path);
    void Refresh();
    // After a new item, a rename or a move the item is found again under its
    // path; after a delete its neighbour is ("" selects nothing).
    void RefreshSelecting(const std::string& path);
    std::string TargetFolder();
    std::string SelectedPath();
    void PasteText(const QString& text);
    void AwaitTheWindowInFront();
    QString IncludeLine(const std::string& path) const;
    // Why an item that needs the IDE's selection is greyed out, "" when it is not.
    QString WhyNoIdeSelection();

    void OpenSource(int item);
    void OpenExample(int item);
    void OpenFolder(int item);
    void PasteInclude(int item);
    void CopyInclude(int item);
    void PasteSource(int item);
    void CopySource(int item);
    void RenameEntry(int item);
    void NewFolder(int item);
    void NewSource(int item);
    void NewSourceFromSelection(int item);
    void DeleteEntry(int item);
    void ChooseDoubleclickAction(int item);
    void ChooseIncludePaths(int item);
    void ShowAbout(int item);
    void OpenWebsite(int item);

    MainWindow& window_;
    std::unique_ptr<library::UserDialogs> ownDialogs_;
    library::UserDialogs& dialogs_;
    // Without --ide-source an empty one: no selection, caret or includes.
    IdeSource ide_{{}, {}, {}};
    // Selecting an item from code (a refresh) is not the user's selection
    // change and reports no event.
    int quietTree_ = 0;
    // A pop-up menu is posted and not yet shown.
    bool entryMenuAsked_ = false;
};
