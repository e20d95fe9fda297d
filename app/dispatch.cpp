// The command dispatch: what each control event, menu event and raw message does.
#include "app/dispatch.h"

#include "app/entry_source.h"
#include "app/help_text.h"
#include "app/ids.h"
#include "app/main_window.h"
#include "app/modal_scope.h"
#include "app/user_guide.h"
#include "app/source_includes.h"
#include "app/version.h"
#include "find/declarations.h"
#include "ide/ide_bridge.h"
#include "library/display_name.h"
#include "library/entry_names.h"
#include "library/file_operations.h"
#include "library/include_path.h"
#include "library/library_view.h"
#include "library/source_tree.h"
#include "library/user_dialogs.h"
#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "text/indentation.h"
#include "viewer/code_viewer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

// The program's dialogs, each counted as modal so that the focus moving to it
// is not taken for the loss of the foreground.
class ModalUserDialogs final : public library::UserDialogs {
public:
    explicit ModalUserDialogs(QWidget* parent) : dialogs_(parent) {}
    QString AskText(const QString& title, const QString& prompt, const QString& defaultText) override
    {
        ModalScope modal;
        return dialogs_.AskText(title, prompt, defaultText);
    }
    bool AskYesNo(const QString& title, const QString& text) override
    {
        ModalScope modal;
        return dialogs_.AskYesNo(title, text);
    }
    void ShowMessage(const QString& title, const QString& text) override
    {
        ModalScope modal;
        dialogs_.ShowMessage(title, text);
    }

private:
    library::QtUserDialogs dialogs_;
};

QString FromBytes(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The name offered for a source made of the IDE's selection: what it declares first.
QString NameForSelection(const std::string& text)
{
    const std::vector<find::Declaration> declared = find::DeclarationsOf(text);
    if (declared.empty())
        return QStringLiteral("New Source");
    return FromBytes(std::string(declared.front().name)) + QStringLiteral(".pbi");
}

// The "On Doubleclick" items in the order their marks are read, each with the
// entry command it runs.
struct DoubleclickAction {
    int choice;
    int command;
};
constexpr DoubleclickAction kDoubleclickActions[] = {
    {ids::DoubleclickOpenSource, ids::OpenSource},     {ids::DoubleclickOpenExample, ids::OpenExample},
    {ids::DoubleclickPasteInclude, ids::PasteInclude}, {ids::DoubleclickCopyInclude, ids::CopyInclude},
    {ids::DoubleclickPasteSource, ids::PasteSource},   {ids::DoubleclickCopySource, ids::CopySource},
};

// The value under which the settings keep an "On Doubleclick" item: its place in the menu.
int DoubleclickValue(int choice)
{
    for (std::size_t value = 0; value < ids::DoubleclickItems.size(); ++value) {
        if (ids::DoubleclickItems[value] == choice)
            return static_cast<int>(value);
    }
    return -1;
}

} // namespace

const Dispatcher::Command Dispatcher::kCommands[] = {
    {ids::OpenSource, Needs::FileEntry, &Dispatcher::OpenSource},
    {ids::OpenExample, Needs::FileEntry, &Dispatcher::OpenExample},
    {ids::OpenFolder, Needs::Selection, &Dispatcher::OpenFolder},
    {ids::PasteInclude, Needs::FileEntry, &Dispatcher::PasteInclude},
    {ids::CopyInclude, Needs::FileEntry, &Dispatcher::CopyInclude},
    {ids::PasteSource, Needs::FileEntry, &Dispatcher::PasteSource},
    {ids::CopySource, Needs::FileEntry, &Dispatcher::CopySource},
    // Without a selection they make the item in the library's root.
    {ids::NewFolder, Needs::Nothing, &Dispatcher::NewFolder},
    {ids::NewSource, Needs::Nothing, &Dispatcher::NewSource},
    {ids::NewSourceFromSelection, Needs::IdeSelection, &Dispatcher::NewSourceFromSelection},
    {ids::Rename, Needs::Selection, &Dispatcher::RenameEntry},
    {ids::Delete, Needs::Selection, &Dispatcher::DeleteEntry},
    {ids::DoubleclickOpenSource, Needs::Nothing, &Dispatcher::ChooseDoubleclickAction},
    {ids::DoubleclickOpenExample, Needs::Nothing, &Dispatcher::ChooseDoubleclickAction},
    {ids::DoubleclickPasteInclude, Needs::Nothing, &Dispatcher::ChooseDoubleclickAction},
    {ids::DoubleclickCopyInclude, Needs::Nothing, &Dispatcher::ChooseDoubleclickAction},
    {ids::DoubleclickPasteSource, Needs::Nothing, &Dispatcher::ChooseDoubleclickAction},
    {ids::DoubleclickCopySource, Needs::Nothing, &Dispatcher::ChooseDoubleclickAction},
    {ids::IncludePathsAbsolute, Needs::Nothing, &Dispatcher::ChooseIncludePaths},
    {ids::IncludePathsRelative, Needs::Nothing, &Dispatcher::ChooseIncludePaths},
    {ids::About, Needs::Nothing, &Dispatcher::ShowAbout},
    {ids::Website, Needs::Nothing, &Dispatcher::OpenWebsite},
};

Dispatcher::Dispatcher(MainWindow& window, library::UserDialogs* dialogs)
    : window_(window), ownDialogs_(dialogs == nullptr ? std::make_unique<ModalUserDialogs>(&window) : nullptr),
      dialogs_(dialogs != nullptr ? *dialogs : *ownDialogs_)
{}

Dispatcher::~Dispatcher() = default;

void Dispatcher::ConnectEvents()
{
    QTreeView* tree = window_.Tree().Control();
    if (tree != nullptr) {
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (quietTree_ == 0)
                DispatchEvent(ControlEvent{ids::Tree, ControlEventType::SelectionChanged});
        });
        connect(tree, &QAbstractItemView::doubleClicked, this, [this] {
            Post(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
        });
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this] { AskForEntryMenu(ControlEventType::RightClick); });
        ConnectTreeKeys(*tree);
        if (auto* view = qobject_cast<library::LibraryView*>(tree)) {
            connect(view, &library::LibraryView::MoveRequested, this, [this](int item, int folder) {
                Post(ControlEvent{ids::Tree, ControlEventType::Drop, item, folder});
            });
        }
    }
    connect(window_.Splitter(), &QSplitter::splitterMoved, this, [this] {
        DispatchEvent(ControlEvent{ids::Splitter, ControlEventType::Changed});
    });
    connect(&window_, &MainWindow::MenuChosen, this, [this](int item) { Post(MenuEvent{item}); });
}

void Dispatcher::ConnectTreeKeys(QTreeView& tree)
{
    // Each acts only while the tree has the focus: the find field and the
    // previews keep their own keys, and nothing fires twice.
    const auto onKey = [&](const QKeySequence& key, auto run) {
        auto* shortcut = new QShortcut(key, &tree);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    // The keys the pop-up menu names beside its items give those items.
    for (QAction* item : window_.EntryMenu()->actions()) {
        if (!item->shortcut().isEmpty())
            onKey(item->shortcut(), [this, id = item->data().toInt()] { Post(MenuEvent{id}); });
    }
    // Enter is a double-click: the chosen action on an entry, open or closed on a folder.
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        onKey(QKeySequence(enter), [this, view = &tree] {
            const QModelIndex current = view->currentIndex();
            if (current.isValid() && view->model()->hasChildren(current))
                view->setExpanded(current, !view->isExpanded(current));
            else
                Post(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
        });
    }
    for (QKeyCombination menu : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)})
        onKey(QKeySequence(menu), [this] { AskForEntryMenu(ControlEventType::MenuKey); });
    // Where the platform makes a context-menu request of the same key, it
    // comes here with the keyboard as its reason.
    tree.installEventFilter(this);
}

bool Dispatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse
        && watched == window_.Tree().Control()) {
        AskForEntryMenu(ControlEventType::MenuKey);
        return true;
    }
    return false;
}

// One key may come both as the key and as the platform's context-menu
// request: while a menu is asked for or shown, another request is the same one.
void Dispatcher::AskForEntryMenu(ControlEventType type)
{
    if (entryMenuAsked_ || window_.EntryMenu()->isVisible())
        return;
    entryMenuAsked_ = true;
    Post(ControlEvent{ids::Tree, type});
}

QPoint Dispatcher::SelectedItemPoint()
{
    QTreeView* tree = window_.Tree().Control();
    if (tree == nullptr)
        return QCursor::pos();
    QWidget* viewport = tree->viewport();
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return viewport->mapToGlobal(QPoint(0, 0));
    tree->scrollTo(selected.front());
    const QRect item = tree->visualRect(selected.front()).intersected(viewport->rect());
    if (item.isEmpty())
        return viewport->mapToGlobal(QPoint(0, 0));
    // Below the item's text, so that the menu leaves the item in sight.
    return viewport->mapToGlobal(QPoint(item.left() + std::min(item.width() / 4, 40), item.bottom()));
}

void Dispatcher::Post(const Event& event)
{
    QTimer::singleShot(0, this, [this, event] { DispatchEvent(event); });
}

void Dispatcher::DispatchEvent(const Event& event)
{
    if (const auto* control = std::get_if<ControlEvent>(&event))
        OnControlEvent(*control);
    else if (const auto* menu = std::get_if<MenuEvent>(&event))
        RunCommand(menu->item);
    else if (const auto* raw = std::get_if<RawMessage>(&event))
        OnRawMessage(*raw);
}

const Dispatcher::Command* Dispatcher::FindCommand(int item)
{
    for (const Command& command : kCommands) {
        if (command.item == item)
            return &command;
    }
    return nullptr;
}

void Dispatcher::RunCommand(int item)
{
    const Command* command = FindCommand(item);
    if (command != nullptr && Holds(command->needs))
        (this->*command->run)(item);
}

bool Dispatcher::Holds(Needs needs)
{
    SourceTree& tree = window_.Tree();
    switch (needs) {
    case Needs::Nothing: return true;
    case Needs::Selection: return tree.SelectedIndex() != -1;
    case Needs::FileEntry:
        // Not a folder, and not a file removed since the last scan.
        return tree.SelectedIndex() != -1 && platform::IsFile(tree.GetSelectedPath());
    case Needs::IdeSelection: return WhyNoIdeSelection().isEmpty();
    }
    return false;
}

void Dispatcher::OnControlEvent(const ControlEvent& event)
{
    if (event.control == ids::Splitter) {
        window_.LayOutMainWindow();
        return;
    }
    if (event.control != ids::Tree)
        return;
    switch (event.type) {
    case ControlEventType::SelectionChanged: window_.LoadPreviews(); break;
    case ControlEventType::LeftDoubleClick:
        if (Holds(Needs::FileEntry))
            RunDoubleclickAction();
        break;
    case ControlEventType::RightClick:
        entryMenuAsked_ = false;
        ShowEntryMenu(QCursor::pos() - QPoint(1, 1));
        break;
    case ControlEventType::MenuKey:
        entryMenuAsked_ = false;
        ShowEntryMenu(SelectedItemPoint());
        break;
    case ControlEventType::Drop: MoveDropped(event); break;
    case ControlEventType::Changed: break;
    }
}

// The raw left double-click counts only over the tab panel's own window: its
// tab strip, or a part of the panel that no page covers. It opens the shown
// file whatever the double-click action is.
void Dispatcher::OnRawMessage(const RawMessage& message)
{
    if (message.number != kLeftButtonDoubleClick)
        return;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    QTabWidget* panel = window_.TabPanel();
    if (under == nullptr || (under != panel && under != panel->tabBar()))
        return;
    RunCommand(panel->currentIndex() == ids::SourceTab ? ids::OpenSource : ids::OpenExample);
}

// The first "On Doubleclick" item that carries the check mark decides.
void Dispatcher::RunDoubleclickAction()
{
    for (const DoubleclickAction& action : kDoubleclickActions) {
        if (window_.DoubleclickItemChecked(DoubleclickValue(action.choice))) {
            RunCommand(action.command);
            return;
        }
    }
}

void Dispatcher::ShowEntryMenu(const QPoint& at)
{
    // An item is enabled only where its command would act: the entry's own
    // items on a file, and on the empty space below the items (nothing
    // selected) only New Folder and New Source.
    for (QAction* action : window_.EntryMenu()->actions()) {
        if (const Command* command = FindCommand(action->data().toInt()))
            action->setEnabled(Holds(command->needs));
        // An empty tooltip is the item's text, which the menu does not show again.
        if (action->data().toInt() == ids::NewSourceFromSelection)
            action->setToolTip(WhyNoIdeSelection());
    }
    window_.activateWindow();
    QAction* chosen = nullptr;
    {
        ModalScope modal;
        chosen = window_.EntryMenu()->exec(at);
    }
    // The chosen item reaches the dispatch afterwards, as a menu event.
    if (chosen != nullptr)
        Post(MenuEvent{chosen->data().toInt()});
}

library::FileOperations Dispatcher::Operations()
{
    return library::FileOperations(
        dialogs_, [this](const std::string& path) { Open(path); }, window_.Tree().GetRootFolder());
}

void Dispatcher::TellFailure(const QString& text)
{
    dialogs_.ShowMessage(QStringLiteral("Quillbox"), text);
}

// The opener's answer comes while Quillbox runs on, the window in front: an
// application that opened would have taken the foreground, and Quillbox ends
// the moment it loses it, so no answer outlives the decision to end.
std::function<void()> Dispatcher::TellLater(const QString& text)
{
    return [self = QPointer<Dispatcher>(this), text] {
        if (self)
            self->TellFailure(text);
    };
}

void Dispatcher::Open(const std::string& path)
{
    const QString failure = QStringLiteral("Nothing could open \"") + library::DisplayName(path)
        + QStringLiteral("\": neither the IDE nor an application of the desktop took the file.");
    if (!OpenInIde(path, TellLater(failure)))
        TellFailure(failure);
}

// The dragged item goes into the folder it was dropped on, its example with it.
void Dispatcher::MoveDropped(const ControlEvent& event)
{
    SourceTree& tree = window_.Tree();
    const std::string path = tree.PathAt(event.item);
    const std::string folder = event.target < 0 ? tree.GetRootFolder() : tree.PathAt(event.target);
    if (path.empty() || folder.empty())
        return;
    // The tree may be older than the disk; the example is looked for now.
    const std::string example = tree.ExamplePathAt(event.item);
    const std::string moved = Operations().MoveEntry(path, example, folder);
    if (!moved.empty())
        RefreshSelecting(moved);
}

// The selection set from code reports no event, so the previews are loaded
// here: they never show a file that is gone or went by another name.
void Dispatcher::Refresh()
{
    ++quietTree_;
    window_.Tree().Refresh();
    --quietTree_;
    window_.LoadPreviews();
}

void Dispatcher::RefreshSelecting(const std::string& path)
{
    ++quietTree_;
    window_.Tree().RefreshSelecting(path);
    --quietTree_;
    window_.LoadPreviews();
}

// New items go into the selected item's folder, or with nothing selected
// (the empty space below the items, an empty library) into the root.
std::string Dispatcher::TargetFolder()
{
    const std::string folder = window_.Tree().GetSelectedFolder();
    return folder.empty() ? window_.Tree().GetRootFolder() : folder;
}

std::string Dispatcher::SelectedPath()
{
    return window_.Tree().GetSelectedPath();
}

void Dispatcher::OpenSource(int)
{
    Open(SelectedPath());
}

void Dispatcher::OpenExample(int)
{
    if (Operations().OpenExample(SelectedPath(), window_.Tree().GetSelectedExamplePath()))
        Refresh();
}

void Dispatcher::OpenFolder(int)
{
    const std::string folder = window_.Tree().GetSelectedFolder();
    const QString failure = QStringLiteral("Nothing could open the folder \"") + library::DisplayName(folder)
        + QStringLiteral("\": the desktop has no application for folders.");
    if (!RunOrOpen(folder, TellLater(failure)))
        TellFailure(failure);
}

// The paste may tell the user that Quillbox is no tool, in a box of its own,
// and it moves the foreground to the IDE itself: neither may end Quillbox
// before the paste is over, nor before the user has read why it failed. The
// foreground is looked at again afterwards.
void Dispatcher::PasteText(const QString& text)
{
    ModalScope modal;
    if (const QString failure = PasteFailure(PasteIntoIde(text)); !failure.isEmpty())
        TellFailure(failure);
}

void Dispatcher::UseIdeSource(IdeSource source)
{
    ide_ = std::move(source);
    if (!ide_.HasSource())
        return;
    std::vector<std::pair<std::string, int>> included;
    for (SourceInclude& include : IncludesOf(ide_.Text(), ide_.Folder()))
        included.emplace_back(std::move(include.path), include.line);
    window_.Tree().MarkIncluded(included);
}

QString Dispatcher::WhyNoIdeSelection()
{
    if (!ide_.HasSource())
        return QStringLiteral("Quillbox has no copy of the IDE's source: add --ide-source \"%TEMPFILE\" to the "
                              "tool's Arguments.");
    if (ide_.SelectedText().empty())
        return QStringLiteral("Nothing is selected in the IDE's source.");
    return {};
}

QString Dispatcher::IncludeLine(const std::string& path) const
{
    return QStringLiteral("XIncludeFile \"")
        + FromBytes(library::IncludePathFor(path, ide_.Folder(), window_.IncludePathsRelative()))
        + QStringLiteral("\"");
}

// A closed question leaves the foreground where the window manager puts it:
// under Wine with the IDE, which the paste then found in front already, so
// that Quillbox never saw itself lose the foreground and stayed over the IDE
// it had pasted into. The window takes it back first, within a bound.
void Dispatcher::AwaitTheWindowInFront()
{
    constexpr int kMostWaitMs = 1000;
    constexpr int kStepMs = 10;
    window_.activateWindow();
    for (int waited = 0; waited < kMostWaitMs && !window_.isActiveWindow(); waited += kStepMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kStepMs);
        platform::Sleep(kStepMs);
    }
}

void Dispatcher::PasteInclude(int)
{
    const std::string path = SelectedPath();
    // One scope over the question and the paste, so that the window's return
    // to the front in between is no loss of the foreground either.
    ModalScope modal;
    if (const int line = window_.Tree().IncludedLine(path); line > 0) {
        const QString question = library::DisplayName(library::FilePart(path))
            + QStringLiteral(" is already included at line ") + QString::number(line)
            + QStringLiteral(". Paste it again?");
        if (!dialogs_.AskYesNo(QStringLiteral("Quillbox"), question))
            return;
        AwaitTheWindowInFront();
    }
    // At the IDE's caret the include must end its own line, or the code after
    // the caret would run on after it. The copied line has no break: the user
    // places it.
    PasteText(IncludeLine(path) + QStringLiteral("\r\n"));
}

void Dispatcher::CopyInclude(int)
{
    platform::SetClipboardText(IncludeLine(SelectedPath()));
}

void Dispatcher::PasteSource(int)
{
    const auto text = EntrySourceText(SelectedPath(), dialogs_, QStringLiteral("Paste all of it into the IDE"));
    if (!text)
        return;
    // The IDE indents nothing it is given: the code is indented to the caret's line here.
    if (const std::optional<std::string> blanks = ide_.CaretLineBlanks())
        PasteText(FromBytes(text::IndentedToCaret(text->toStdString(), *blanks)));
    else
        PasteText(*text);
}

void Dispatcher::CopySource(int)
{
    if (const auto text = EntrySourceText(SelectedPath(), dialogs_, QStringLiteral("Copy all of it to the clipboard")))
        platform::SetClipboardText(*text);
}

void Dispatcher::RenameEntry(int)
{
    const std::string renamed = Operations().RenameEntry(SelectedPath(), window_.Tree().GetSelectedExamplePath());
    if (!renamed.empty())
        RefreshSelecting(renamed);
}

void Dispatcher::NewFolder(int)
{
    const std::string made = Operations().NewFolder(TargetFolder());
    if (!made.empty())
        RefreshSelecting(made);
}

void Dispatcher::NewSource(int)
{
    const std::string made = Operations().NewSource(TargetFolder());
    if (!made.empty())
        RefreshSelecting(made);
}

void Dispatcher::NewSourceFromSelection(int)
{
    std::string text = text::WithoutCommonIndentation(ide_.SelectedText());
    if (!text.empty() && text.back() != '\n')
        text += "\r\n";
    const std::string made = Operations().NewSourceHolding(TargetFolder(), NameForSelection(text), text);
    if (!made.empty())
        RefreshSelecting(made);
}

void Dispatcher::DeleteEntry(int)
{
    const std::string neighbour = window_.Tree().SelectedNeighbourPath();
    if (Operations().DeleteEntry(SelectedPath(), window_.Tree().GetSelectedExamplePath()))
        RefreshSelecting(neighbour);
}

void Dispatcher::ChooseDoubleclickAction(int item)
{
    window_.CheckDoubleclickItem(DoubleclickValue(item));
}

void Dispatcher::ChooseIncludePaths(int item)
{
    window_.SetIncludePathsRelative(item == ids::IncludePathsRelative);
}

void Dispatcher::ShowAbout(int)
{
    ModalScope modal;
    const QString text = QStringLiteral("Quillbox ") + QString::fromUtf8(version::kVersionText) + QStringLiteral("\n\n")
        + QString::fromUtf8(version::kMaker) + QStringLiteral("\n\n") + QString::fromStdString(LicenceText());
    // Owned by the window, so that the focus comes back to it when the box closes.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Quillbox"), text, QMessageBox::Ok, &window_);
    box.exec();
}

void Dispatcher::OpenWebsite(int)
{
    // The guide that ships with the program, read here: it needs no network
    // and always matches the version at hand.
    ModalScope modal;
    UserGuide guide(&window_);
    guide.exec();
}
