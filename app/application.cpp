// Quillbox's start-up, in its fixed order, and the hand-over to the main loop.
#include "app/application.h"

#include "app/dispatch.h"
#include "app/find_field.h"
#include "app/help_text.h"
#include "app/fault_report.h"
#include "app/ide_options.h"
#include "app/ide_source.h"
#include "app/library_choice.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "highlight/highlighter.h"
#include "ide/tool_handle.h"
#include "library/early_scan.h"
#include "library/source_tree.h"
#include "platform/clipboard.h"
#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/toolkit_platform.h"
#include "platform/window_system.h"
#include "settings/ide_preferences.h"
#include "settings/tool_settings.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTreeView>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The IDE's main window as the transient parent keeps the tool panel above
// it; the caller keeps the returned stand-in for the IDE's window while the
// panel lives.
std::unique_ptr<QWindow> StayAboveIde(MainWindow& window)
{
    const std::uint32_t ide = platform::ResolveToolWindow(ReadToolHandle("PB_TOOL_MainWindow"));
    if (ide == 0)
        return nullptr;
    window.winId();
    std::unique_ptr<QWindow> foreign(QWindow::fromWinId(ide));
    if (foreign != nullptr && window.windowHandle() != nullptr)
        window.windowHandle()->setTransientParent(foreign.get());
    return foreign;
}

// The options after the library; what cannot be used is said on standard error and left out.
IdeOptions ReadIdeOptions(int argc, char** argv)
{
    std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    std::vector<std::string> ignored;
    IdeOptions options = ParseIdeOptions(arguments, ignored);
    for (const std::string& line : ignored)
        std::fprintf(stderr, "%s\n", line.c_str());
    return options;
}

void EnableMouseTracking(QWidget& root)
{
    root.setMouseTracking(true);
    for (QWidget* child : root.findChildren<QWidget*>())
        child->setMouseTracking(true);
}

} // namespace

int RunQuillbox(int argc, char** argv)
{
    if (platform::IsClipboardKeeperInvocation(argc, argv))
        return platform::RunClipboardKeeper(argc, argv);
    if (AnswerHelpOrVersion(argc, argv))
        return 0;
    // Before QApplication: Qt aborts when it finds no display, and on a
    // Wayland desktop it would open the windows where the IDE bridge cannot reach them.
    const platform::ToolkitPlatform display = platform::ChooseToolkitPlatform();
    if (!display.usable) {
        std::fprintf(stderr, "%s\n", display.problem.c_str());
        return 1;
    }
    platform::ToolkitArguments toolkitArguments(argc, argv, display);
    if (argc > 1 && std::strcmp(argv[1], kReportFaultArgument) == 0)
        return ReportUnexpectedError(toolkitArguments.Count(), toolkitArguments.Values());

    QApplication app(toolkitArguments.Count(), toolkitArguments.Values());
    // Before any window: a screen reader learns the program's name from its first.
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    const WindowMode mode =
        platform::EnvironmentVariable("PB_TOOL_Scintilla").empty() ? WindowMode::StandAlone : WindowMode::Tool;
    // Without a folder, or with a wrong one, there is nothing to show: one box
    // says so (with the stand-alone warning in it when started by hand) and
    // offers the chooser; choosing none ends Quillbox rather than open an empty window.
    const LibraryResolution library =
        ResolveLibraryFolder(platform::LibraryFolderArgument(argc, argv),
                             mode == WindowMode::StandAlone ? MainWindow::NotAToolText() : QString());
    if (library.folder.empty())
        platform::EndProcessNow();
    const std::string& libraryFolder = library.folder;
    // Reading the library takes about as long as building the window, much
    // of which waits on the X server and the accessibility bus: both at once,
    // and the tree takes the result when it is made. Begun any earlier, the
    // reading slowed the toolkit's own start by more than it saved.
    library::BeginEarlyScan(libraryFolder);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    Highlighter::CreateKeywordTable();
    platform::InstallFaultHandler(kReportFaultArgument);
    platform::EndOnSessionSignals();
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [] { platform::EndProcessNow(); });

    // Qt's tool window needs no hidden owner to stay off the task bar. The
    // IDE's window, once known, outlives the panel that lies above it.
    std::unique_ptr<QWindow> ideWindow;
    MainWindow window(mode, libraryFolder);

    LoadToolSettings(window);
    if (QTreeView* tree = window.Tree().Control())
        ApplyIdePreferences(*tree);

    // By hand, the library's box has said already that Quillbox is meant as a tool.
    if (mode == WindowMode::Tool || !library.told)
        window.PlaceOverIdeEditor();
    if (mode == WindowMode::StandAlone) {
        // Centre the outer size, clipped to the screen; the frame is not known
        // before the window is shown, so it is centred again once it is.
        const QRect screen = window.screen()->availableGeometry();
        window.move(screen.center() - QPoint(window.width() / 2, window.height() / 2));
    } else {
        ideWindow = StayAboveIde(window);
    }

    if (QTreeView* tree = window.Tree().Control())
        tree->setFocus();
    EnableMouseTracking(window);

    Dispatcher dispatcher(window);
    dispatcher.ConnectEvents();
    dispatcher.UseIdeSource(IdeSource::FromEnvironment(ReadIdeOptions(argc, argv)));
    MainLoop loop(window, dispatcher);
    auto* find = new FindField(window, dispatcher); // the window owns it
    loop.CancelFirstOnEscape([find] { return find->Cancel(); });

    window.show();
    window.KeepCoveredRect();
    if (mode == WindowMode::StandAlone) {
        const QRect screen = window.screen()->availableGeometry();
        const QSize outer = window.frameGeometry().size().boundedTo(screen.size());
        window.move(screen.x() + (screen.width() - outer.width()) / 2,
                    screen.y() + (screen.height() - outer.height()) / 2);
    }
    window.raise();
    window.activateWindow();

    window.LoadPreviews();
    app.exec();
    // Qt's loop never ends by itself here: every end goes through the foreground rule,
    // the session's end or the fault report.
    platform::EndProcessNow();
}
