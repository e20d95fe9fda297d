// The command dispatch: what each control event, menu event and raw message does.
#include "app/dispatch.h"

#include "app/application.h"
#include "app/ids.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "ide/ide_bridge.h"
#include "library/file_operations.h"
#include "library/source_tree.h"
#include "library/user_dialogs.h"
#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "viewer/code_viewer.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

namespace {

MainLoop::Dispatcher g_dispatch;

// Selecting an item from code (the settings, a refresh) is not the user's
// selection change and reports no event.
int g_quietTree = 0;

struct QuietTree {
    QuietTree() { ++g_quietTree; }
    ~QuietTree() { --g_quietTree; }
};

void Post(const Event& event)
{
    // Each event is handled after the one that caused it, as a queue would.
    QTimer::singleShot(0, qApp, [event] { g_dispatch(event); });
}

// The program's dialogs, each counted as modal so that the focus moving to it
// is not taken for the loss of the foreground.
class ModalUserDialogs final : public library::UserDialogs {
public:
    explicit ModalUserDialogs(QWidget* parent) : dialogs_(parent) {}
    QString AskText(const QString& title, const QString& prompt, const QString& defaultText) override
    {
        MainLoop::ModalScope modal;
        return dialogs_.AskText(title, prompt, defaultText);
    }
    bool AskYesNo(const QString& title, const QString& text) override
    {
        MainLoop::ModalScope modal;
        return dialogs_.AskYesNo(title, text);
    }
    void ShowMessage(const QString& title, const QString& text) override
    {
        MainLoop::ModalScope modal;
        dialogs_.ShowMessage(title, text);
    }

private:
    library::QtUserDialogs dialogs_;
};

library::UserDialogs* g_dialogs = nullptr;

library::FileOperations Operations(MainWindow& window)
{
    static ModalUserDialogs dialogs(&window);
    return library::FileOperations(g_dialogs != nullptr ? *g_dialogs : dialogs,
                                   [](const std::string& path) { OpenInIde(path); });
}

QString IncludeLine(const std::string& path)
{
    return QStringLiteral("XIncludeFile \"") + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))
        + QStringLiteral("\"");
}

// The tree has a selection and it names an existing file (not a folder, not
// a file removed since the last scan).
bool FileEntrySelected(MainWindow& window)
{
    return window.Tree().SelectedIndex() != -1 && platform::PathSize(window.Tree().GetSelectedPath()) >= 0;
}

void Refresh(MainWindow& window)
{
    QuietTree quiet;
    window.Tree().Refresh();
}

void OpenSelectedExample(MainWindow& window)
{
    SourceTree& tree = window.Tree();
    if (Operations(window).OpenExample(tree.GetSelectedPath(), tree.GetSelectedExamplePath()))
        Refresh(window);
}

// The paste may tell the user that Quillbox is no tool, in a box of its own,
// and it moves the foreground to the IDE itself: neither may end Quillbox
// before the paste is over. The foreground is looked at again afterwards.
void Paste(const std::string& path)
{
    MainLoop::ModalScope modal;
    PasteIntoIde(IncludeLine(path));
}

void ShowAbout()
{
    MainLoop::ModalScope modal;
    const QString text = QStringLiteral("Quillbox ") + VersionText()
        + QStringLiteral("\n\nThe Quillbox project\n\n" QUILLBOX_WEBSITE "\n\n" QUILLBOX_MAIL);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Quillbox"), text, QMessageBox::Ok);
    box.exec();
}

// The first "On Doubleclick" item that carries the check mark decides.
void RunDoubleclickAction(MainWindow& window)
{
    SourceTree& tree = window.Tree();
    for (int item = ids::DoubleclickOpenSource; item <= ids::DoubleclickCopyInclude; ++item) {
        if (!window.DoubleclickItemChecked(item - ids::DoubleclickOpenSource))
            continue;
        switch (item) {
        case ids::DoubleclickOpenSource: OpenInIde(tree.GetSelectedPath()); break;
        case ids::DoubleclickOpenExample: OpenSelectedExample(window); break;
        case ids::DoubleclickPasteInclude: Paste(tree.GetSelectedPath()); break;
        case ids::DoubleclickCopyInclude: platform::SetClipboardText(IncludeLine(tree.GetSelectedPath())); break;
        }
        return;
    }
}

void ShowEntryMenu(MainWindow& window)
{
    window.activateWindow();
    QAction* chosen = nullptr;
    {
        MainLoop::ModalScope modal;
        chosen = window.EntryMenu()->exec(QCursor::pos() - QPoint(1, 1));
    }
    // The chosen item reaches the dispatch afterwards, as a menu event.
    if (chosen != nullptr)
        Post(MenuEvent{chosen->data().toInt()});
}

void OnControlEvent(MainWindow& window, const ControlEvent& event)
{
    if (event.control == ids::Splitter) {
        window.LayOutMainWindow();
        return;
    }
    if (event.control != ids::Tree)
        return;
    switch (event.type) {
    case ControlEventType::SelectionChanged:
        window.LoadPreviews();
        break;
    case ControlEventType::LeftDoubleClick:
        if (FileEntrySelected(window))
            RunDoubleclickAction(window);
        break;
    case ControlEventType::RightClick:
        ShowEntryMenu(window);
        break;
    case ControlEventType::Changed:
        break;
    }
}

void OnMenuEvent(MainWindow& window, const MenuEvent& event)
{
    SourceTree& tree = window.Tree();
    switch (event.item) {
    case ids::OpenSource:
        if (FileEntrySelected(window))
            OpenInIde(tree.GetSelectedPath());
        break;
    case ids::OpenExample:
        if (FileEntrySelected(window))
            OpenSelectedExample(window);
        break;
    case ids::OpenFolder:
        if (tree.SelectedIndex() != -1)
            RunOrOpen(tree.GetSelectedFolder());
        break;
    case ids::PasteInclude:
        if (FileEntrySelected(window))
            Paste(tree.GetSelectedPath());
        break;
    case ids::CopyInclude:
        if (FileEntrySelected(window))
            platform::SetClipboardText(IncludeLine(tree.GetSelectedPath()));
        break;
    case ids::NewFolder:
        if (Operations(window).NewFolder(tree.GetSelectedFolder()))
            Refresh(window);
        break;
    case ids::NewSource:
        if (Operations(window).NewSource(tree.GetSelectedFolder()))
            Refresh(window);
        break;
    case ids::Delete:
        if (Operations(window).DeleteEntry(tree.GetSelectedPath(), tree.GetSelectedExamplePath()))
            Refresh(window);
        break;
    case ids::DoubleclickOpenSource:
    case ids::DoubleclickOpenExample:
    case ids::DoubleclickPasteInclude:
    case ids::DoubleclickCopyInclude:
        window.CheckDoubleclickItem(event.item - ids::DoubleclickOpenSource);
        break;
    case ids::About:
        ShowAbout();
        break;
    case ids::Website:
        RunOrOpen(QUILLBOX_WEBSITE);
        break;
    default:
        break;
    }
}

// The raw left double-click counts only over the tab panel's own window: its
// tab strip, or a part of the panel that no page covers.
void OnRawMessage(MainWindow& window, const RawMessage& message)
{
    if (message.number != kLeftButtonDoubleClick)
        return;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    QTabWidget* panel = window.TabPanel();
    if (under == nullptr || (under != panel && under != panel->tabBar()))
        return;
    if (!FileEntrySelected(window))
        return;
    if (panel->currentIndex() == ids::SourceTab)
        OpenInIde(window.Tree().GetSelectedPath());
    else
        OpenSelectedExample(window);
}

} // namespace

void ConnectEvents(MainWindow& window, MainLoop& loop)
{
    (void)loop;
    g_dispatch = [&window](const Event& event) { DispatchEvent(window, event); };
    QTreeView* tree = window.Tree().Control();
    if (tree != nullptr) {
        QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, tree, [] {
            if (g_quietTree == 0)
                g_dispatch(ControlEvent{ids::Tree, ControlEventType::SelectionChanged});
        });
        QObject::connect(tree, &QAbstractItemView::doubleClicked, tree,
                         [] { Post(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick}); });
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(tree, &QWidget::customContextMenuRequested, tree,
                         [] { Post(ControlEvent{ids::Tree, ControlEventType::RightClick}); });
    }
    QObject::connect(window.Splitter(), &QSplitter::splitterMoved, &window,
                     [] { g_dispatch(ControlEvent{ids::Splitter, ControlEventType::Changed}); });
    QObject::connect(&window, &MainWindow::MenuChosen, &window, [](int item) { Post(MenuEvent{item}); });
}

void UseUserDialogs(library::UserDialogs* dialogs)
{
    g_dialogs = dialogs;
}

void DispatchEvent(MainWindow& window, const Event& event)
{
    if (const auto* control = std::get_if<ControlEvent>(&event))
        OnControlEvent(window, *control);
    else if (const auto* menu = std::get_if<MenuEvent>(&event))
        OnMenuEvent(window, *menu);
    else if (const auto* raw = std::get_if<RawMessage>(&event))
        OnRawMessage(window, *raw);
}
