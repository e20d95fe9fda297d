// The command dispatch: what each control event, menu event and raw message does.
#include "app/dispatch.h"

#include "app/application.h"
#include "app/ids.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "library/source_tree.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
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

void ShowAbout()
{
    MainLoop::ModalScope modal;
    const QString text = QStringLiteral("Quillbox ") + VersionText()
        + QStringLiteral("\n\nThe Quillbox project\n\n" QUILLBOX_WEBSITE "\n\n" QUILLBOX_MAIL);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Quillbox"), text, QMessageBox::Ok);
    box.exec();
}

void CheckOnly(MainWindow& window, int item)
{
    window.CheckDoubleclickItem(item - ids::DoubleclickOpenSource);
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
    default:
        break;
    }
}

void OnMenuEvent(MainWindow& window, const MenuEvent& event)
{
    switch (event.item) {
    case ids::DoubleclickOpenSource:
    case ids::DoubleclickOpenExample:
    case ids::DoubleclickPasteInclude:
    case ids::DoubleclickCopyInclude:
        CheckOnly(window, event.item);
        break;
    case ids::About:
        ShowAbout();
        break;
    default:
        break;
    }
}

void OnRawMessage(MainWindow&, const RawMessage&) {}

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

void DispatchEvent(MainWindow& window, const Event& event)
{
    if (const auto* control = std::get_if<ControlEvent>(&event))
        OnControlEvent(window, *control);
    else if (const auto* menu = std::get_if<MenuEvent>(&event))
        OnMenuEvent(window, *menu);
    else if (const auto* raw = std::get_if<RawMessage>(&event))
        OnRawMessage(window, *raw);
}
