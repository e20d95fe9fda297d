// Quillbox's main window: the tree, the two previews, the splitter, both menus, and their layout.
#include "app/main_window.h"

#include "app/deferred_icon.h"
#include "app/device_pixels.h"
#include "app/ids.h"
#include "highlight/highlighter.h"
#include "ide/tool_handle.h"
#include "library/source_tree.h"
#include "platform/desktop_icons.h"
#include "platform/path_separator.h"
#include "platform/shell_icons.h"
#include "platform/window_system.h"
#include "viewer/code_viewer.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <Qsci/qsciscintillabase.h>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
constexpr int kMinimumSize = 300;
constexpr int kSplitterHandle = 4;

// The pointer must rest in this corner of the client area for the menu bar to show.
constexpr int kMenuCornerWidth = 90;
constexpr int kMenuCornerHeight = 5;

const char* const kNotAToolText =
    "Please run this program as a tool from the PureBasic IDE or JaPBe!\r\n\r\n"
    "This program is not designed to run standalone, some features may not work correctly!";

// Qt's message boxes break lines at "\n"; a "\r" left in would show as a stray glyph.
QString ForDisplay(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Qt::WindowFlags FlagsFor(WindowMode mode)
{
    if (mode == WindowMode::Tool)
        return Qt::Tool | Qt::FramelessWindowHint;
    // A caption, a fixed border and the close button that a new user looks
    // for first; nothing to minimise or maximise.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
}

// Keeps a tab page's view filling the page whenever the page changes size.
class PageFiller final : public QObject {
public:
    PageFiller(QWidget* page, int viewId) : QObject(page), page_(page), viewId_(viewId)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == page_ && event->type() == QEvent::Resize) {
            if (QWidget* view = Highlighter::ViewControl(viewId_))
                view->setGeometry(page_->contentsRect());
        }
        return false;
    }

private:
    QWidget* page_;
    int viewId_;
};

// The client area reports every change of its size to the window's layout.
class ClientPane final : public QWidget {
public:
    explicit ClientPane(MainWindow* window) : QWidget(window), window_(window) {}

protected:
    void resizeEvent(QResizeEvent*) override { window_->LayOutMainWindow(); }

private:
    MainWindow* window_;
};

} // namespace

MainWindow::MainWindow(WindowMode mode, const std::string& libraryFolder)
    : QMainWindow(nullptr, FlagsFor(mode)), mode_(mode)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Quillbox"));
    setMinimumSize(kMinimumSize, kMinimumSize);
    resize(kClientWidth, kClientHeight);
    if (mode == WindowMode::StandAlone)
        setFixedSize(kClientWidth, kClientHeight);

    client_ = new ClientPane(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client_);

    tree_ = std::make_unique<SourceTree>(ids::Tree, client_, libraryFolder);
    CreateTabPanel();
    CreateSplitter();
    CreateMainMenu();
    CreateEntryMenu();

    // Lay out once now, so that the splitter has its size when the settings
    // put its separator in place.
    if (layout() != nullptr)
        layout()->activate();
    client_->setGeometry(0, 0, kClientWidth, kClientHeight);
    LayOutMainWindow();
    const int half = client_->width() / 2;
    splitter_->setSizes({half, client_->width() - half - kSplitterHandle});
}

MainWindow::~MainWindow() = default;

QString MainWindow::NotAToolText()
{
    return ForDisplay(kNotAToolText);
}

void MainWindow::CreateTabPanel()
{
    tabPanel_ = new QTabWidget(client_);
    tabPanel_->setObjectName(QStringLiteral("TabPanel"));
    tabPanel_->setGeometry(0, 0, 0, 0);
    auto* sourcePage = new QWidget;
    tabPanel_->addTab(sourcePage, QStringLiteral("Source"));
    sourceView_ = NewCodeViewer(ids::SourceView, sourcePage, 0, 0, 0, 0);
    new PageFiller(sourcePage, ids::SourceView);
    auto* examplePage = new QWidget;
    tabPanel_->addTab(examplePage, QStringLiteral("Example"));
    exampleView_ = NewCodeViewer(ids::ExampleView, examplePage, 0, 0, 0, 0);
    new PageFiller(examplePage, ids::ExampleView);
    // What a screen reader says for each view.
    for (const auto& [viewId, name] : {std::pair{ids::SourceView, "Source"}, std::pair{ids::ExampleView, "Example"}}) {
        if (QWidget* view = Highlighter::ViewControl(viewId))
            view->setAccessibleName(QString::fromLatin1(name));
    }
}

void MainWindow::CreateSplitter()
{
    splitter_ = new QSplitter(Qt::Horizontal, client_);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setHandleWidth(kSplitterHandle);
    splitter_->setOpaqueResize(true);
    splitter_->setAccessibleName(QStringLiteral("Library and previews"));
    if (QTreeView* tree = tree_->Control()) {
        tree->setAccessibleName(QStringLiteral("Library"));
        splitter_->addWidget(tree);
    }
    splitter_->addWidget(tabPanel_);
    // When the splitter changes size the tree keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setGeometry(0, 0, 0, 0);
}

QAction* MainWindow::AddItem(QMenu* menu, int id, const char* caption, int shellIcon, const char* iconName,
                             int fallbackIcon)
{
    // Neither menu shows before the first frame, and the style's icons decode
    // every size of their images, several milliseconds for the fourteen items.
    // The shell's icon where the platform has a shell icon library, else the
    // desktop theme's of the same meaning.
    const QIcon icon = DeferredIcon([shellIcon, iconName, fallbackIcon] {
        const QIcon shell = platform::ShellLibraryIcon(shellIcon);
        return !shell.isNull() ? shell
                               : platform::DesktopIcon({iconName}, static_cast<QStyle::StandardPixmap>(fallbackIcon));
    });
    QAction* action = menu->addAction(icon, QString::fromUtf8(caption));
    action->setData(id);
    action->setIconVisibleInMenu(true);
    items_[id] = action;
    return action;
}

void MainWindow::CreateMainMenu()
{
    mainMenu_ = new QMenuBar(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    mainMenu_->setNativeMenuBar(false);
    QMenu* options = mainMenu_->addMenu(QStringLiteral("Options"));
    QMenu* onDoubleclick = options->addMenu(QStringLiteral("On Doubleclick"));
    AddItem(onDoubleclick, ids::DoubleclickOpenSource, "Open Source", 69, "document-open", QStyle::SP_DialogOpenButton);
    AddItem(onDoubleclick, ids::DoubleclickOpenExample, "Open Example", 224, "text-x-script", QStyle::SP_FileIcon);
    AddItem(onDoubleclick, ids::DoubleclickPasteInclude, "Paste XIncludeFile to IDE", 68, "edit-paste",
            QStyle::SP_ArrowRight);
    AddItem(onDoubleclick, ids::DoubleclickCopyInclude, "Copy XIncludeFile to Clipboard", 260, "edit-copy",
            QStyle::SP_FileLinkIcon);
    AddItem(onDoubleclick, ids::DoubleclickPasteSource, "Paste Source to IDE", 68, "edit-paste", QStyle::SP_ArrowRight);
    AddItem(onDoubleclick, ids::DoubleclickCopySource, "Copy Source to Clipboard", 260, "edit-copy",
            QStyle::SP_FileLinkIcon);
    for (int id : ids::DoubleclickItems)
        items_[id]->setCheckable(true);
    QMenu* includePaths = options->addMenu(QStringLiteral("Include Paths"));
    AddItem(includePaths, ids::IncludePathsAbsolute, "Absolute", -1, "drive-harddisk", QStyle::SP_DriveHDIcon);
    AddItem(includePaths, ids::IncludePathsRelative, "Relative to the Source", -1, "go-up",
            QStyle::SP_FileDialogToParent);
    for (int id : {ids::IncludePathsAbsolute, ids::IncludePathsRelative}) {
        items_[id]->setCheckable(true);
        connect(items_[id], &QAction::triggered, this, [this, id] { Q_EMIT MenuChosen(id); });
    }
    SetIncludePathsRelative(false);
    QMenu* help = mainMenu_->addMenu(QStringLiteral("?"));
    AddItem(help, ids::About, "About", 210, "help-about", QStyle::SP_MessageBoxInformation);
    AddItem(help, ids::Website, "Website", 208, "applications-internet", QStyle::SP_DriveNetIcon);
    for (int id : ids::DoubleclickItems)
        connect(items_[id], &QAction::triggered, this, [this, id] { Q_EMIT MenuChosen(id); });
    for (int id : {ids::About, ids::Website})
        connect(items_[id], &QAction::triggered, this, [this, id] { Q_EMIT MenuChosen(id); });
    setMenuBar(mainMenu_);
    // The bar starts detached; UpdateMenuBar attaches it.
    mainMenu_->hide();
    menuBarShown_ = false;
}

void MainWindow::CreateEntryMenu()
{
    // Its items report nothing themselves: the chosen one comes back from the
    // menu's modal loop and reaches the dispatch as a menu event afterwards.
    entryMenu_ = new QMenu(this);
    entryMenu_->setObjectName(QStringLiteral("EntryMenu"));
    AddItem(entryMenu_, ids::OpenSource, "Open Source", 69, "document-open", QStyle::SP_DialogOpenButton);
    AddItem(entryMenu_, ids::OpenExample, "Open Example", 224, "text-x-script", QStyle::SP_FileIcon);
    AddItem(entryMenu_, ids::OpenFolder, "Open Folder", 3, "folder-open", QStyle::SP_DirOpenIcon);
    entryMenu_->addSeparator();
    AddItem(entryMenu_, ids::PasteInclude, "Paste XIncludeFile to IDE", 68, "edit-paste", QStyle::SP_ArrowRight);
    AddItem(entryMenu_, ids::CopyInclude, "Copy XIncludeFile to Clipboard", 260, "edit-copy", QStyle::SP_FileLinkIcon);
    AddItem(entryMenu_, ids::PasteSource, "Paste Source to IDE", 68, "edit-paste", QStyle::SP_ArrowRight);
    AddItem(entryMenu_, ids::CopySource, "Copy Source to Clipboard", 260, "edit-copy", QStyle::SP_FileLinkIcon);
    entryMenu_->addSeparator();
    AddItem(entryMenu_, ids::NewFolder, "New Folder", 205, "folder-new", QStyle::SP_FileDialogNewFolder);
    AddItem(entryMenu_, ids::NewSource, "New Source", 269, "document-new", QStyle::SP_FileIcon);
    AddItem(entryMenu_, ids::NewSourceFromSelection, "New Source from Selection", 269, "document-new",
            QStyle::SP_FileIcon);
    // A greyed item says why in its tooltip.
    entryMenu_->setToolTipsVisible(true);
    AddItem(entryMenu_, ids::Rename, "Rename", -1, "edit-rename", QStyle::SP_FileDialogDetailedView);
    AddItem(entryMenu_, ids::Delete, "Delete", 131, "edit-delete", QStyle::SP_TrashIcon);
    // The tree gives the same commands by these keys (the dispatch reads them
    // from here); in the menu they are named, and act only while it is open.
    const struct {
        int id;
        QKeyCombination key;
    } keys[] = {
        {ids::CopyInclude, Qt::CTRL | Qt::Key_C},
        {ids::CopySource, Qt::CTRL | Qt::SHIFT | Qt::Key_C},
        {ids::NewFolder, Qt::CTRL | Qt::SHIFT | Qt::Key_N},
        {ids::NewSource, Qt::CTRL | Qt::Key_N},
        {ids::Rename, QKeyCombination(Qt::Key_F2)},
        {ids::Delete, QKeyCombination(Qt::Key_Delete)},
        {ids::NewSourceFromSelection, QKeyCombination(Qt::Key_Insert)},
    };
    for (const auto& key : keys) {
        items_[key.id]->setShortcut(QKeySequence(key.key));
        items_[key.id]->setShortcutContext(Qt::WidgetShortcut);
    }
}

QAction* MainWindow::MenuItem(int id) const
{
    const auto it = items_.find(id);
    return it != items_.end() ? it->second : nullptr;
}

void MainWindow::LayOutMainWindow()
{
    if (splitter_ == nullptr)
        return;
    splitter_->setGeometry(0, 0, client_->width(), client_->height());
    if (QWidget* page = tabPanel_->currentWidget()) {
        const QRect inner = page->contentsRect();
        for (int viewId : {ids::SourceView, ids::ExampleView}) {
            if (QWidget* view = Highlighter::ViewControl(viewId))
                view->setGeometry(0, 0, inner.width(), inner.height());
        }
    }
}

bool MainWindow::MenuBarHasKeyboard() const
{
    // The bar's keyboard mode gives it the focus; one of its menus open keeps
    // an item of the bar active.
    return menuBarShown_ && (mainMenu_->hasFocus() || mainMenu_->activeAction() != nullptr);
}

void MainWindow::GiveMenuBarTheKeyboard()
{
    if (MenuBarHasKeyboard())
        return;
    if (!menuBarShown_) {
        menuBarShown_ = true;
        mainMenu_->show();
    }
    shownByKey_ = true;
    // Qt's menu bar has no public way into its keyboard mode; it takes it on
    // an Alt pressed and released while it is shown, so it is told just that.
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : this;
    keyboardFocus_ = focus != this ? focus : nullptr;
    QKeyEvent altPressed(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(focus, &altPressed);
    QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &altReleased);
    // A style without keyboard navigation of menu bars opens the first menu instead.
    if (!MenuBarHasKeyboard() && !mainMenu_->actions().isEmpty()) {
        mainMenu_->setFocus(Qt::MenuBarFocusReason);
        mainMenu_->setActiveAction(mainMenu_->actions().front());
    }
}

void MainWindow::TakeKeyboardFromMenuBar()
{
    if (!MenuBarHasKeyboard())
        return;
    // The bar leaves its keyboard mode when it loses the focus. (An Escape
    // made up for it could reach the window's own Escape instead.)
    QWidget* back = keyboardFocus_ != nullptr ? keyboardFocus_.data() : tree_->Control();
    if (back != nullptr)
        back->setFocus(Qt::MenuBarFocusReason);
}

void MainWindow::UpdateMenuBar()
{
    // Shown by a key, the bar stays until the keyboard leaves it; then it
    // stays only where the pointer would keep it: over the bar or in the corner.
    if (MenuBarHasKeyboard())
        return;
    if (shownByKey_) {
        shownByKey_ = false;
        const QPoint pointer = QCursor::pos();
        const QPoint inClient = client_->mapFromGlobal(pointer);
        const bool kept = mainMenu_->rect().contains(mainMenu_->mapFromGlobal(pointer))
            || (client_->rect().contains(inClient) && inClient.x() < kMenuCornerWidth
                && inClient.y() < kMenuCornerHeight);
        if (!kept || !isActiveWindow()) {
            menuBarShown_ = false;
            mainMenu_->hide();
        }
        return;
    }
    QPoint pointer = client_->mapFromGlobal(QCursor::pos());
    if (!client_->rect().contains(pointer))
        pointer = QPoint(-1, -1);
    const bool foreground = isActiveWindow();
    if (pointer.x() < kMenuCornerWidth && pointer.y() < kMenuCornerHeight && pointer.y() != -1 && foreground
        && !menuBarShown_) {
        menuBarShown_ = true;
        mainMenu_->show();
    } else if ((pointer.y() > kMenuCornerHeight || !foreground) && menuBarShown_) {
        menuBarShown_ = false;
        mainMenu_->hide();
    }
}

void MainWindow::PlaceOverIdeEditor()
{
    const std::int64_t handle = ReadToolHandle("PB_TOOL_Scintilla");
    if (handle == 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Quillbox"), ForDisplay(kNotAToolText),
                        QMessageBox::Ok);
        box.exec();
        return;
    }
    const platform::ScreenRect rect = platform::ForeignWindowRect(platform::ResolveToolWindow(handle));
    if (rect.IsEmpty())
        return;
    CoverScreenRect(QRect(rect.x, rect.y, rect.width, rect.height));
}

namespace {

std::vector<ScreenScale> ScreenScales(const QList<QScreen*>& screens)
{
    // Qt keeps each screen's corner where the device pixels have it and
    // shrinks the rest by the screen's ratio.
    std::vector<ScreenScale> scales;
    for (const QScreen* screen : screens) {
        const QRect scaled = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        scales.push_back({QRect(scaled.topLeft(), (QSizeF(scaled.size()) * ratio).toSize()), ratio});
    }
    return scales;
}

} // namespace

void MainWindow::CoverScreenRect(const QRect& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const std::vector<ScreenScale> scales = ScreenScales(screens);
    const int index = ScreenForDeviceRect(scales, rect);
    const ScreenScale scale = index >= 0 ? scales[static_cast<std::size_t>(index)] : ScreenScale{rect, 1.0};
    coveredRect_ = rect;
    coveredRatio_ = scale.ratio;
    // The minimum size bounds what the user may drag the window down to, but
    // Qt also holds every placement to it: an editor smaller than that would
    // get a window hanging over its sides. The old minimum goes first, as
    // Qt would resize the window to the new one before it is placed.
    setMinimumSize(0, 0);
    // The editor's screen first: a window that Qt moves to another screen
    // later asks the window manager again for its sizes at the new scale,
    // which undoes the exact placement. Then Qt's rounded geometry, and last
    // the device pixels themselves.
    if (index >= 0)
        setScreen(screens[index]);
    setGeometry(ToScaled(rect, scale));
    KeepCoveredRect();
    setMinimumSize(MinimumWithin(rect.size(), scale.ratio, kMinimumSize));
}

void MainWindow::KeepCoveredRect()
{
    if (coveredRect_.isEmpty())
        return;
    platform::PlaceWindow(static_cast<std::uint32_t>(winId()),
                          {coveredRect_.x(), coveredRect_.y(), coveredRect_.width(), coveredRect_.height()});
}

void MainWindow::LoadPreviews()
{
    if (sourceView_)
        sourceView_->LoadFile(tree_->GetSelectedPath());
    if (exampleView_)
        exampleView_->LoadFile(tree_->GetSelectedExamplePath());
}

int MainWindow::MainWindowInnerWidth() const
{
    return client_->width();
}

int MainWindow::SplitterPosition() const
{
    const QList<int> sizes = splitter_->sizes();
    return sizes.isEmpty() ? 0 : sizes.front();
}

void MainWindow::SetSplitterPosition(int position)
{
    const int total = splitter_->width() - kSplitterHandle;
    splitter_->setSizes({position, std::max(0, total - position)});
}

int MainWindow::ActiveTab() const
{
    return tabPanel_->currentIndex();
}

void MainWindow::SetActiveTab(int index)
{
    tabPanel_->setCurrentIndex(index);
}

int MainWindow::DoubleclickItemCount() const
{
    return static_cast<int>(ids::DoubleclickItems.size());
}

bool MainWindow::DoubleclickItemChecked(int value) const
{
    if (value < 0 || value >= DoubleclickItemCount())
        return false;
    const QAction* item = MenuItem(ids::DoubleclickItems[static_cast<std::size_t>(value)]);
    return item != nullptr && item->isChecked();
}

void MainWindow::CheckDoubleclickItem(int value)
{
    for (int v = 0; v < DoubleclickItemCount(); ++v) {
        if (QAction* item = MenuItem(ids::DoubleclickItems[static_cast<std::size_t>(v)]))
            item->setChecked(v == value);
    }
}

bool MainWindow::IncludePathsRelative() const
{
    const QAction* item = MenuItem(ids::IncludePathsRelative);
    return item != nullptr && item->isChecked();
}

void MainWindow::SetIncludePathsRelative(bool relative)
{
    items_[ids::IncludePathsAbsolute]->setChecked(!relative);
    items_[ids::IncludePathsRelative]->setChecked(relative);
}

int MainWindow::SelectedTreeIndex() const
{
    return tree_->SelectedIndex();
}

void MainWindow::SelectTreeIndex(int index)
{
    tree_->SelectIndex(index);
}

std::string MainWindow::TreeLibraryFolder() const
{
    // Kept absolute: the same relative argument names another folder when
    // the IDE starts Quillbox from another working folder. A name that is
    // not UTF-8 stays as it is, which the settings file cannot hold.
    const std::string root = tree_->GetRootFolder();
    const QString text = QString::fromStdString(root);
    if (root.empty() || text.toStdString() != root)
        return root;
    std::string absolute =
        QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(text))).toStdString();
    // A drive's root keeps the one separator it ends with.
    if (absolute.empty() || !platform::IsPathSeparator(absolute.back()))
        absolute += platform::PathSeparator();
    return absolute;
}

std::string MainWindow::SelectedTreeItem() const
{
    return tree_->GetSelectedRelativePath();
}

bool MainWindow::SelectTreeItem(const std::string& relativePath)
{
    return tree_->SelectPath(tree_->GetRootFolder() + relativePath);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A window placed below the minimum keeps its size; whatever it grows to
    // on the way back up to the minimum, the user cannot drag it below again.
    // The size Qt reports is rounded from device pixels, so the new minimum
    // is the one the smallest device size behind it allows.
    const QSize floor = minimumSize();
    if (floor.width() < kMinimumSize || floor.height() < kMinimumSize) {
        const QSize reached = MinimumWithin(LeastDeviceSize(size(), coveredRatio_), coveredRatio_, kMinimumSize);
        setMinimumSize(std::max(floor.width(), reached.width()), std::max(floor.height(), reached.height()));
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing is asked for (the close button, Alt+F4); the main loop ends
    // Quillbox its own way, with the settings saved, and nothing closes here.
    event->ignore();
    Q_EMIT CloseRequested();
}
