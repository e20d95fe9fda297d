// The command dispatch on a small library: what every menu item, the tree's
// double-click and the tab strip's double-click do, with and without a selection.
#include "app/dispatch.h"
#include "app/ids.h"
#include "app/main_window.h"
#include "app/user_guide.h"
#include "app/version.h"
#include "library/scripted_user_dialogs.h"
#include "library/source_tree.h"
#include "platform/clipboard.h"
#include "tests/viewer/view_access.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Records what the dispatch asks the desktop to open instead of opening it.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were asked for. Tests compare the whole list in places, so a
    // second open or a wrong order fails there as well as a wrong address.
    QStringList urls;
public Q_SLOTS:
    // Scene registers this slot by its name as a string, so the compiler does not check the link:
    // after a rename, the string in Scene's constructor has to follow.
    void Open(const QUrl& url) { urls << url.toString(); }
};

// The fixture library, in tree order:
//   0 A.pb (example A_Example.pb, hidden)   1 B.pbi   2 Sub/   3 Sub/C.pb
constexpr int kA = 0, kB = 1, kSub = 2, kC = 3, kNone = -1;

// One home folder for the whole program, emptied for each scene: GLib,
// which the trash goes through, reads HOME once per process.
QString FreshHome()
{
    // Created on the first call and removed when the program ends, so the path stays the same from
    // scene to scene and just the contents are cleared.
    static QTemporaryDir home;
    QDir dir(home.path());
    // Hidden entries are listed too, because the desktop trash lives below a dot folder by
    // default. Leaving out "." and ".." keeps the removal inside this folder, and a link to a
    // folder is removed as a file, so what it points to stays.
    for (const QFileInfo& item : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        item.isDir() && !item.isSymLink() ? QDir(item.filePath()).removeRecursively() : QFile::remove(item.filePath());
    return home.path();
}

// A fresh library, home folder and main window.
struct Scene {
    // The order matters: HOME points to the emptied folder before the window and dispatcher exist,
    // and the library is written before the window is built on it, since the tests select by tree
    // index without a refresh first.
    Scene()
    {
        qputenv("HOME", FreshHome().toUtf8());
        // Ends in a slash, so root + "A.pb" is a full path and root + "Made/" is spelled as the
        // tree spells a folder.
        root = library.path() + "/";
        Write("A.pb", "; a\r\n");
        Write("A_Example.pb", "XIncludeFile \"A.pb\"\r\n");
        Write("B.pbi", "; b\r\n");
        QDir(library.path()).mkdir("Sub");
        Write("Sub/C.pb", "; c\r\n");
        // Sources and folders go out as file addresses. https is caught as well, so a web address
        // would land in opened and fail a check instead of starting a browser.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "Open");
        window = std::make_unique<MainWindow>(WindowMode::Tool, root.toStdString());
        dispatcher = std::make_unique<Dispatcher>(*window, &dialogs);
        window->show();
        QApplication::processEvents();
        // The clipboard outlives a scene, so it gets a known text here. A check for "before" then
        // proves that the command left it alone.
        platform::SetClipboardText(QStringLiteral("before"));
    }

    // The handlers are set for the whole process and point at opened, a member of this scene. The
    // destructor body runs before the members go, so no handler is left with a dead receiver.
    ~Scene()
    {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Takes a path below the library and replaces a file that is already there. The folder must
    // exist, so "Sub/C.pb" needs the mkdir before it. The bytes go out unchanged, which lets a
    // test choose its line ends and encoding.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(library.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The IDE's copy of its source, with its selection and its folder.
    void UseIdeSource(const QByteArray& text, const std::string& selection, const std::string& folder = {})
    {
        // Lies in the home folder and not in the library, so it does not turn up as a tree item
        // and shift the indexes.
        const QString path = qEnvironmentVariable("HOME") + "/PB_EditorOutput.pb";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed before the dispatcher is given the path, so that no bytes are still in the buffer
        // when the file is read.
        file.close();
        // The selection is start line, start column, end line, end column, counted from 1 with the
        // end column left out: "1x5x1x10" in "x = 1 + y" is "1 + y". An empty folder stands for a
        // source that has not been saved, which has nothing to be relative to.
        dispatcher->UseIdeSource(IdeSource({path.toStdString(), folder}, selection, ""));
    }

    bool Exists(const QString& name) const { return QFileInfo::exists(library.path() + "/" + name); }
    // Builds the text form that OpenedUrls records. A trailing slash survives the conversion, so a
    // folder has to be asked for as "Sub/", not "Sub".
    QString Url(const QString& name) const { return QUrl::fromLocalFile(root + name).toString(); }

    // Works off the event queue after the command, so a check sees the state after queued work
    // too. A command that opens a modal window does not return from the first line until that
    // window is closed.
    void Dispatch(const Event& event)
    {
        dispatcher->DispatchEvent(event);
        QApplication::processEvents();
    }

    // Members are destroyed from the last to the first, so the dispatcher, which was given the
    // window and the dialogs, goes before both, and the library folder goes last. Keep this order
    // when adding members.
    QTemporaryDir library;
    QString root;
    OpenedUrls opened;
    library::ScriptedUserDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Dispatcher> dispatcher;
};

// One command run in a scene of its own. prepare runs after the selection is set and before the
// command, and may be empty; check is called without a test for emptiness, so a row must supply
// it.
struct MenuRow {
    const char* name;
    int item;
    // A tree index of the fixture (kA to kC), or kNone. It is applied before prepare, so files
    // changed there do not alter which item is selected.
    int selected;
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> check;
};

// The rows share no state through the library, window or dialogs, as the loop at the end builds a
// new Scene for each. A row can therefore be added, moved or removed without touching the others.
TEST(Dispatch, EntryMenuItems)
{
    using T = Scene;
    const auto nothingOpened = [](T& t) {
        EXPECT_TRUE(t.opened.urls.isEmpty()) << t.opened.urls.join(' ').toStdString();
    };
    const auto noDialog = [](T& t) { EXPECT_TRUE(t.dialogs.ShownDialogs().empty()); };
    // No address opened, no dialog shown and the clipboard as Scene left it. It does not look at
    // the library's files, so a row that could change those needs a check of its own. It refers to
    // the two lambdas above and must not outlive them.
    const auto unchanged = [&](T& t) {
        nothingOpened(t);
        noDialog(t);
        EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
    };
    const MenuRow rows[] = {
        {"open source", ids::OpenSource, kA, {}, [](T& t) { EXPECT_EQ(t.opened.urls, QStringList{t.Url("A.pb")}); }},
        {"open source, nothing selected", ids::OpenSource, kNone, {}, unchanged},
        {"open source on a folder", ids::OpenSource, kSub, {}, unchanged},
        {"open source, file removed since the scan", ids::OpenSource, kB,
         [](T& t) { QFile::remove(t.library.path() + "/B.pbi"); }, unchanged},
        {"open existing example without a question",
         ids::OpenExample,
         kA,
         {},
         [&](T& t) {
             // An exact list, not a search: opening A.pb along with its example would fail.
             EXPECT_EQ(t.opened.urls, QStringList{t.Url("A_Example.pb")});
             noDialog(t);
         }},
        {"missing example, declined",
         ids::OpenExample,
         kB,
         {},
         [&](T& t) {
             // No answer was scripted, and a question without one counts as declined. ASSERT
             // leaves this lambda when the count is wrong, which keeps the [0] below from reading
             // an empty list.
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].text,
                       QStringLiteral("An Example file does not exist for \"B.pbi\"! Do you want to create one?"));
             nothingOpened(t);
             EXPECT_FALSE(t.Exists("B_Example.pbi"));
         }},
        {"missing example, created", ids::OpenExample, kB, [](T& t) { t.dialogs.AnswerYesNo(true); },
         [](T& t) {
             // The example takes its source's extension: B.pbi gives B_Example.pbi, where A.pb has
             // A_Example.pb.
             EXPECT_TRUE(t.Exists("B_Example.pbi"));
             EXPECT_EQ(t.opened.urls, QStringList{t.Url("B_Example.pbi")});
         }},
        {"open folder of a file",
         ids::OpenFolder,
         kC,
         {},
         [](T& t) { EXPECT_EQ(t.opened.urls, QStringList{t.Url("Sub/")}); }},
        {"open folder of a folder",
         ids::OpenFolder,
         kSub,
         {},
         [](T& t) { EXPECT_EQ(t.opened.urls, QStringList{t.Url("Sub/")}); }},
        {"open folder, nothing selected", ids::OpenFolder, kNone, {}, unchanged},
        {"copy include line",
         ids::CopyInclude,
         kA,
         {},
         [](T& t) { EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"") + t.root + "A.pb\""); }},
        {"copy include line of a folder", ids::CopyInclude, kSub, {}, unchanged},
        {"copy source",
         ids::CopySource,
         kA,
         {},
         [](T&) { EXPECT_EQ(platform::ClipboardText(), QStringLiteral("; a\r\n")); }},
        {"copy source decoded as the preview decodes it", ids::CopySource, kB,
         [](T& t) { t.Write("B.pbi", "caf\xE9\n\x80"); },
         [](T&) { EXPECT_EQ(platform::ClipboardText(), QStringLiteral("caf\u00e9\r\n\u20ac\r\n")); }},
        {"copy source of a folder", ids::CopySource, kSub, {}, unchanged},
        {"copy source, nothing selected", ids::CopySource, kNone, {}, unchanged},
        {"copy source of a big entry, declined", ids::CopySource, kB,
         [](T& t) { t.Write("B.pbi", QByteArray(1536 * 1024, 'x')); },
         [](T& t) {
             // 1536 * 1024 bytes are 1.5 times 1024 * 1024, hence the "1.5 MB" in the question.
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].text,
                       QStringLiteral("\"B.pbi\" holds 1.5 MB of text. Copy all of it to the clipboard?"));
             EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
         }},
        {"copy source of a big entry, agreed", ids::CopySource, kB,
         [](T& t) {
             t.Write("B.pbi", QByteArray(1536 * 1024, 'x'));
             // Scripted before the command runs, because the question comes up inside Dispatch,
             // where the test has no chance to step in.
             t.dialogs.AnswerYesNo(true);
         },
         [](T&) { EXPECT_EQ(platform::ClipboardText(), QString(1536 * 1024, QLatin1Char('x')) + "\r\n"); }},
        // Line ends make the text bigger than its file.
        {"copy source that grows past the bound when decoded", ids::CopySource, kB,
         [](T& t) { t.Write("B.pbi", QByteArray(700 * 1024, '\n')); },
         [](T& t) {
             // The size that counts is that of the decoded text. 700 * 1024 line feeds are about
             // 0.7 MB on disk, but each becomes CR LF, giving 1433600 bytes or 1.37 MB, which the
             // question rounds to 1.4.
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].text,
                       QStringLiteral("\"B.pbi\" holds 1.4 MB of text. Copy all of it to the clipboard?"));
             EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
         }},
        {"copy source of a file over 64 MB", ids::CopySource, kB,
         [](T& t) { QFile(t.library.path() + "/B.pbi").resize(std::int64_t{65} << 20); }, // sparse: cheap
         [](T& t) {
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             // A message, not a question: above this limit no answer lets the copy go ahead,
             // unlike the 1.5 MB rows.
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].kind, library::ScriptedUserDialogs::Kind::Message);
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].text,
                       QStringLiteral("\"B.pbi\" holds more than 64.0 MB, more than Quillbox pastes or copies."));
             EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
         }},
        {"rename keeps the renamed item selected", ids::Rename, kA, [](T& t) { t.dialogs.AnswerText("Z.pb"); },
         [](T& t) {
             EXPECT_FALSE(t.Exists("A.pb"));
             // Compared by path, not by index, since a new name can put the item in another row.
             EXPECT_EQ(t.window->Tree().GetSelectedPath(), (t.root + "Z.pb").toStdString());
             QFile example(t.library.path() + "/Z_Example.pb");
             ASSERT_TRUE(example.open(QIODevice::ReadOnly));
             // The hidden example is renamed with its source, and the include line inside it is
             // rewritten from A.pb to Z.pb. Without that the example would include a file that is
             // gone.
             EXPECT_EQ(example.readAll(), QByteArray("XIncludeFile \"Z.pb\"\r\n"));
         }},
        {"rename, nothing selected", ids::Rename, kNone, {}, unchanged},
        {"new folder, nothing selected, goes into the root", ids::NewFolder, kNone,
         [](T& t) { t.dialogs.AnswerText("Made"); },
         [](T& t) {
             EXPECT_TRUE(t.Exists("Made"));
             // The tree gives a folder's path with a slash at the end, so the expected path needs
             // one too.
             EXPECT_EQ(t.window->Tree().GetSelectedPath(), (t.root + "Made/").toStdString());
         }},
        {"new folder beside a file", ids::NewFolder, kC, [](T& t) { t.dialogs.AnswerText("Made"); },
         [](T& t) {
             EXPECT_TRUE(t.Exists("Sub/Made"));
             // The fixture's four items and the new folder. A_Example.pb is not counted, because
             // the tree hides it behind its source.
             EXPECT_EQ(t.window->Tree().ItemCount(), 5);
             EXPECT_EQ(t.window->Tree().GetSelectedPath(), (t.root + "Sub/Made/").toStdString());
         }},
        {"new source in a folder", ids::NewSource, kSub, [](T& t) { t.dialogs.AnswerText("Tools.pbi"); },
         [](T& t) {
             EXPECT_TRUE(t.Exists("Sub/Tools.pbi"));
             // Looks for the new file among the opened addresses and accepts others beside it, so
             // this row does not fix what else the command opens.
             EXPECT_TRUE(t.opened.urls.contains(t.Url("Sub/Tools.pbi")));
             EXPECT_EQ(t.window->Tree().GetSelectedPath(), (t.root + "Sub/Tools.pbi").toStdString());
         }},
        {"new source from the IDE's selection", ids::NewSourceFromSelection, kSub,
         [](T& t) {
             t.UseIdeSource("x = 1\r\n\tProcedure FetchPage()\r\n\t\tg()\r\n\tEndProcedure\r\ny = 2\r\n", "2x1x5x1");
             t.dialogs.AnswerText("FetchPage.pbi");
         },
         [](T& t) {
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             // The suggested name comes from the procedure that the selected text declares. The
             // row below, whose text declares nothing, gets "New Source" instead.
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].defaultText, QStringLiteral("FetchPage.pbi"));
             QFile made(t.library.path() + "/Sub/FetchPage.pbi");
             ASSERT_TRUE(made.open(QIODevice::ReadOnly));
             // The indentation shared by the selected lines is taken off: one tab goes from each,
             // so g() keeps one of its two and the procedure starts at the margin.
             EXPECT_EQ(made.readAll(), QByteArray("Procedure FetchPage()\r\n\tg()\r\nEndProcedure\r\n"));
             EXPECT_FALSE(t.Exists("Sub/FetchPage_Example.pbi"));
             // Differs from a plain new source, which is opened: here the file is made, selected
             // and previewed, but not sent to the IDE.
             EXPECT_TRUE(t.opened.urls.isEmpty());
             EXPECT_EQ(t.window->Tree().GetSelectedPath(), (t.root + "Sub/FetchPage.pbi").toStdString());
             // The test sends no SelectionChanged event, so the command itself has to bring the
             // preview to the new file.
             EXPECT_EQ(viewer_test::Document(Highlighter::ViewControl(ids::SourceView)),
                       "Procedure FetchPage()\r\n\tg()\r\nEndProcedure\r\n");
         }},
        {"new source from a selection inside a line, declaring nothing", ids::NewSourceFromSelection, kNone,
         [](T& t) {
             // Columns 5 to 9 of the only line, from the "1" to the "y". Column 10 is the position
             // just after the text.
             t.UseIdeSource("x = 1 + y\r\n", "1x5x1x10");
             t.dialogs.AnswerText("Sum");
         },
         [](T& t) {
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].defaultText, QStringLiteral("New Source"));
             // The answer "Sum" has no extension and gets ".pb". With nothing selected in the tree
             // the file goes into the library's root.
             QFile made(t.library.path() + "/Sum.pb");
             ASSERT_TRUE(made.open(QIODevice::ReadOnly));
             // The selection ends inside the line and holds no line break, so the one at the end
             // was added.
             EXPECT_EQ(made.readAll(), QByteArray("1 + y\r\n"));
         }},
        {"new source from selection without the IDE's source", ids::NewSourceFromSelection, kA, {}, unchanged},
        {"new source from an empty selection", ids::NewSourceFromSelection, kA,
         [](T& t) { t.UseIdeSource("x = 1\r\n", "1x3x1x3"); }, unchanged},
        {"copy include line relative to the IDE's source", ids::CopyInclude, kC,
         [](T& t) {
             // Other/ is not created: the relative path is worked out from the names alone. From
             // library/Other/ the way to library/Sub/C.pb is one step up and then down,
             // "../Sub/C.pb".
             t.UseIdeSource("", "", t.library.path().toStdString() + "/Other/");
             t.window->SetIncludePathsRelative(true);
         },
         [](T&) { EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"../Sub/C.pb\"")); }},
        {"copy include line relative, for an unsaved source", ids::CopyInclude, kC,
         [](T& t) {
             // With no folder to start from, the relative choice falls back to the absolute path.
             t.UseIdeSource("", "", "");
             t.window->SetIncludePathsRelative(true);
         },
         [](T& t) { EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"") + t.root + "Sub/C.pb\""); }},
        {"copy include line of an entry already included asks nothing", ids::CopyInclude, kC,
         [](T& t) { t.UseIdeSource("XIncludeFile \"Sub/C.pb\"\r\n", "", t.library.path().toStdString()); },
         [&](T& t) {
             // The IDE source already includes this entry, yet a copy goes through without a
             // question. The paste row below is where the same situation asks.
             noDialog(t);
             EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"") + t.root + "Sub/C.pb\"");
         }},
        {"paste include line of an entry already included, declined", ids::PasteInclude, kC,
         [](T& t) {
             t.UseIdeSource("\r\n; XIncludeFile \"Sub/C.pb\"\r\nXIncludeFile \"Sub/C.pb\"\r\n", "",
                            t.library.path().toStdString());
         },
         [](T& t) {
             ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
             EXPECT_EQ(t.dialogs.ShownDialogs()[0].text,
                       QStringLiteral("C.pb is already included at line 3. Paste it again?"));
             EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
         }},
        {"choose relative include paths",
         ids::IncludePathsRelative,
         kNone,
         {},
         [](T& t) { EXPECT_TRUE(t.window->IncludePathsRelative()); }},
        {"choose absolute include paths", ids::IncludePathsAbsolute, kNone,
         [](T& t) { t.window->SetIncludePathsRelative(true); },
         [](T& t) { EXPECT_FALSE(t.window->IncludePathsRelative()); }},
        {"new source, nothing selected, goes into the root", ids::NewSource, kNone,
         [](T& t) { t.dialogs.AnswerText("Top"); },
         [](T& t) {
             EXPECT_TRUE(t.Exists("Top.pb"));
             EXPECT_EQ(t.window->Tree().GetSelectedPath(), (t.root + "Top.pb").toStdString());
         }},
        {"delete, nothing selected", ids::Delete, kNone, {}, unchanged},
        {"delete an entry with its example", ids::Delete, kA, [](T& t) { t.dialogs.AnswerYesNo(true); },
         [](T& t) {
             EXPECT_FALSE(t.Exists("A.pb"));
             EXPECT_FALSE(t.Exists("A_Example.pb"));
             // Four items less one. The deleted example was hidden and so made no difference to
             // the count.
             EXPECT_EQ(t.window->Tree().ItemCount(), 3);
         }},
        {"delete declined", ids::Delete, kA, {}, [](T& t) { EXPECT_TRUE(t.Exists("A.pb")); }},
        {"about: the version and the licence, no made-up address", ids::About, kNone,
         [](T&) {
             // The box runs an event loop of its own inside Dispatch, so the check is queued
             // beforehand and runs while the box is open. The pointer is null when no box, or a
             // window of another type, is in front.
             QTimer::singleShot(0, [] {
                 auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 ASSERT_NE(box, nullptr);
                 // EXPECT from here on, so that a failed check still reaches accept(). Without
                 // that call the box would stay open and Dispatch would not return.
                 EXPECT_EQ(box->windowTitle(), QStringLiteral("About Quillbox"));
                 EXPECT_TRUE(box->text().startsWith(QStringLiteral("Quillbox ") + version::kVersionText));
                 EXPECT_TRUE(box->text().contains(QStringLiteral("GPL-3.0-or-later")));
                 EXPECT_FALSE(box->text().contains(QLatin1Char('@')));
                 box->accept();
             });
         },
         [](T&) { EXPECT_EQ(QApplication::activeModalWidget(), nullptr); }},
        {"website: the guide in a window of Quillbox's own, no address opened", ids::Website, kNone,
         [](T&) {
             // Queued before the command for the same reason as in the About row: the guide is
             // modal and holds Dispatch until reject() closes it.
             QTimer::singleShot(0, [] {
                 auto* guide = dynamic_cast<UserGuide*>(QApplication::activeModalWidget());
                 ASSERT_NE(guide, nullptr);
                 EXPECT_TRUE(guide->Browser().isReadOnly());
                 EXPECT_TRUE(guide->Browser().toPlainText().contains(QStringLiteral("Configure Tools")));
                 guide->reject();
             });
         },
         [](T& t) {
             EXPECT_TRUE(t.opened.urls.isEmpty());
             EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
         }},
    };
    for (const MenuRow& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        // This test does not connect the window's signals to the dispatcher. It sets the selection
        // directly and then hands over the one event under test.
        scene.window->SelectTreeIndex(row.selected);
        if (row.prepare)
            row.prepare(scene);
        scene.Dispatch(MenuEvent{row.item});
        row.check(scene);
    }
}

// What a preview shows, "" when it is empty.
std::string Shown(int viewId)
{
    return viewer_test::Document(Highlighter::ViewControl(viewId));
}

TEST(Dispatch, EntryMenuEnablesOnlyWhatCanAct)
{
    // Also the full set of ids the pop-up menu must hold: the count of items seen is compared with
    // it below, so an item added to the menu has to be added here.
    const std::vector<int> all = {ids::OpenSource,  ids::OpenExample, ids::OpenFolder, ids::PasteInclude,
                                  ids::CopyInclude, ids::PasteSource, ids::CopySource, ids::NewFolder,
                                  ids::NewSource,   ids::Rename,      ids::Delete,     ids::NewSourceFromSelection};
    // Selects the single character "x", the shortest selection that is not empty. "1x1x1x1" in a
    // row below is the empty one at the same place.
    const auto ideSelection = [](Scene& t) { t.UseIdeSource("x\r\n", "1x1x1x2"); };
    // What remains when the selection is not an existing source file. The row with the removed
    // entry expects the same list, so a file that has gone since the scan is treated like a folder
    // here.
    const std::vector<int> onFolder = {ids::OpenFolder, ids::NewFolder, ids::NewSource,
                                       ids::Rename,     ids::Delete,    ids::NewSourceFromSelection};
    const struct {
        const char* name;
        int selected;
        std::function<void(Scene&)> prepare;
        std::vector<int> enabled;
    } rows[] = {
        {"an entry", kA, ideSelection, all},
        {"an entry in a folder", kC, ideSelection, all},
        {"no selection in the IDE",
         kA,
         [](Scene& t) { t.UseIdeSource("x\r\n", "1x1x1x1"); },
         {ids::OpenSource, ids::OpenExample, ids::OpenFolder, ids::PasteInclude, ids::CopyInclude, ids::PasteSource,
          ids::CopySource, ids::NewFolder, ids::NewSource, ids::Rename, ids::Delete}},
        {"nothing selected in the tree, something in the IDE",
         kNone,
         [](Scene& t) { t.UseIdeSource("x\r\n", "1x1x1x2"); },
         {ids::NewFolder, ids::NewSource, ids::NewSourceFromSelection}},
        {"a folder", kSub, ideSelection, onFolder},
        {"an entry removed since the scan", kB,
         [&](Scene& t) {
             // The IDE selection is set as well, so that New Source from Selection stays enabled
             // and the missing items can be put down to the removed file alone.
             ideSelection(t);
             QFile::remove(t.library.path() + "/B.pbi");
         },
         onFolder},
        {"no IDE source",
         kA,
         {},
         {ids::OpenSource, ids::OpenExample, ids::OpenFolder, ids::PasteInclude, ids::CopyInclude, ids::PasteSource,
          ids::CopySource, ids::NewFolder, ids::NewSource, ids::Rename, ids::Delete}},
        {"nothing: the empty space below the items", kNone, {}, {ids::NewFolder, ids::NewSource}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene t;
        t.window->SelectTreeIndex(row.selected);
        if (row.prepare)
            row.prepare(t);
        // The menu is read while it is open, then closed without a choice.
        std::map<int, bool> seen;
        // The menu holds Dispatch until it closes, so this is queued first and runs while the menu
        // is open. Capturing by reference works because seen and t both live until after Dispatch
        // returns.
        QTimer::singleShot(0, t.window->EntryMenu(), [&] {
            // Each command's id is kept in its action's data. Separators carry none and would
            // otherwise be entered under id 0.
            for (QAction* action : t.window->EntryMenu()->actions()) {
                if (!action->isSeparator())
                    seen[action->data().toInt()] = action->isEnabled();
            }
            t.window->EntryMenu()->close();
        });
        t.Dispatch(ControlEvent{ids::Tree, ControlEventType::RightClick});
        // Stops the row before the loop below, where seen[item] would add a missing item as
        // disabled and let it pass wherever disabled is expected.
        ASSERT_EQ(seen.size(), all.size());
        for (int item : all) {
            const bool expected = std::find(row.enabled.begin(), row.enabled.end(), item) != row.enabled.end();
            EXPECT_EQ(seen[item], expected) << t.window->MenuItem(item)->text().toStdString();
        }
    }
}

TEST(Dispatch, AGreyedNewSourceFromSelectionSaysWhy)
{
    const struct {
        const char* name;
        std::function<void(Scene&)> prepare;
        bool enabled;
        QString tip;
    } rows[] = {
        {"no IDE source",
         {},
         false,
         QStringLiteral(
             "Quillbox has no copy of the IDE's source: add --ide-source \"%TEMPFILE\" to the tool's Arguments.")},
        {"empty selection", [](Scene& t) { t.UseIdeSource("x\r\n", "1x2x1x2"); }, false,
         QStringLiteral("Nothing is selected in the IDE's source.")},
        {"a selection", [](Scene& t) { t.UseIdeSource("x\r\n", "1x1x1x2"); }, true,
         QStringLiteral("New Source from Selection")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene t;
        if (row.prepare)
            row.prepare(t);
        QAction* item = t.window->MenuItem(ids::NewSourceFromSelection);
        // Just closes the menu. The action belongs to the window and keeps its state and tool tip,
        // so both can be read once Dispatch is back.
        QTimer::singleShot(0, t.window->EntryMenu(), [&] { t.window->EntryMenu()->close(); });
        t.Dispatch(ControlEvent{ids::Tree, ControlEventType::RightClick});
        EXPECT_EQ(item->isEnabled(), row.enabled);
        // Qt gives an action without a tool tip of its own its text instead, which is why the
        // enabled row expects the plain name of the item.
        EXPECT_EQ(item->toolTip(), row.tip);
    }
}

TEST(Dispatch, FailuresAreToldInTheWindow)
{
    const QString open =
        QStringLiteral("Nothing could open \"%1\": neither the IDE nor an application of the desktop took the file.");
    const struct {
        const char* name;
        int item;
        int selected;
        const char* unhandled; // the scheme that nothing opens
        // A function, not a text, because the message names a path below a temporary folder that
        // is known once the row's scene exists.
        std::function<QString(Scene&)> message;
    } rows[] = {
        {"open source", ids::OpenSource, kA, "file", [&](Scene& t) { return open.arg(t.root + "A.pb"); }},
        {"open example", ids::OpenExample, kA, "file", [&](Scene& t) { return open.arg(t.root + "A_Example.pb"); }},
        {"open folder", ids::OpenFolder, kC, "file",
         [](Scene& t) {
             return QStringLiteral("Nothing could open the folder \"") + t.root
                 + QStringLiteral("Sub/\": the desktop has no application for folders.");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene t;
        // No handler and no desktop opener on the offscreen platform: the open fails.
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(row.unhandled));
        t.window->SelectTreeIndex(row.selected);
        t.Dispatch(MenuEvent{row.item});
        // One message and no more: a failure told twice would also fail here.
        ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
        EXPECT_EQ(t.dialogs.ShownDialogs()[0].kind, library::ScriptedUserDialogs::Kind::Message);
        EXPECT_EQ(t.dialogs.ShownDialogs()[0].title, QStringLiteral("Quillbox"));
        EXPECT_EQ(t.dialogs.ShownDialogs()[0].text, row.message(t));
    }

    // What opens says nothing.
    Scene t;
    // A scene with both handlers in place, as the counterpart to the rows above: an open that
    // succeeds must not bring up a message.
    t.window->SelectTreeIndex(kA);
    t.Dispatch(MenuEvent{ids::OpenSource});
    EXPECT_EQ(t.opened.urls, QStringList{t.Url("A.pb")});
    EXPECT_TRUE(t.dialogs.ShownDialogs().empty());
}

// The tree after a delete, in order: 0 A.pb   1 B.pbi   2 Sub/   3 Sub/C.pb
TEST(Dispatch, DeleteSelectsANeighbourAndThePreviewsFollow)
{
    const struct {
        const char* name;
        int deleted;
        const char* selected; // "" for none
        std::string source;   // what the Source preview shows afterwards
        std::string example;
    } rows[] = {
        {"the next sibling", kA, "B.pbi", "; b\r\n", ""},
        {"the next sibling, a folder", kB, "Sub/", "", ""},
        {"the previous sibling, the last at its level", kSub, "B.pbi", "; b\r\n", ""},
        {"the folder, for its only item", kC, "Sub/", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene t;
        t.window->SelectTreeIndex(row.deleted);
        // Sent by hand so that the previews are filled from the item about to be deleted.
        // Otherwise the rows that expect an empty preview could pass just because nothing had been
        // shown yet.
        t.Dispatch(ControlEvent{ids::Tree, ControlEventType::SelectionChanged});
        t.dialogs.AnswerYesNo(true);
        t.Dispatch(MenuEvent{ids::Delete});
        // An empty name stands for no selection and must not have root put before it, or it would
        // mean the library folder itself.
        EXPECT_EQ(t.window->Tree().GetSelectedPath(),
                  *row.selected == 0 ? std::string() : (t.root + row.selected).toStdString());
        EXPECT_EQ(Shown(ids::SourceView), row.source);
        EXPECT_EQ(Shown(ids::ExampleView), row.example);
    }

    // The only item of the library: nothing is left to select, and both previews empty.
    Scene t;
    for (const char* name : {"A.pb", "A_Example.pb", "B.pbi", "Sub/C.pb"})
        QFile::remove(t.library.path() + "/" + name);
    // rmdir removes only an empty folder, so Sub/C.pb has to be gone first.
    QDir(t.library.path()).rmdir("Sub");
    t.Write("Only.pb", "; only\r\n");
    t.Write("Only_Example.pb", "; its example\r\n");
    // The files were changed behind the tree's back. Until it is read again, index 0 would still
    // mean A.pb, not Only.pb.
    t.window->Tree().Refresh();
    t.window->SelectTreeIndex(0);
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::SelectionChanged});
    // Makes sure the example preview holds text before the delete, so that finding it empty
    // afterwards shows it was cleared.
    ASSERT_EQ(Shown(ids::ExampleView), "; its example\r\n");
    t.dialogs.AnswerYesNo(true);
    t.Dispatch(MenuEvent{ids::Delete});
    EXPECT_EQ(t.window->Tree().ItemCount(), 0);
    EXPECT_EQ(t.window->Tree().SelectedIndex(), -1);
    EXPECT_EQ(Shown(ids::SourceView), "");
    EXPECT_EQ(Shown(ids::ExampleView), "");
}

TEST(Dispatch, DoubleclickChoiceKeepsOneMarkAndDecidesTheAction)
{
    Scene t;
    // The first choice comes twice on purpose: choosing the marked item again must leave its mark
    // on, although a checkable action toggles when clicked. The last choice, Copy Include, stays
    // in force for the double-click that follows.
    for (int item : {ids::DoubleclickPasteInclude, ids::DoubleclickPasteInclude, ids::DoubleclickCopyInclude}) {
        t.Dispatch(MenuEvent{item});
        for (int other : ids::DoubleclickItems)
            EXPECT_EQ(t.window->MenuItem(other)->isChecked(), other == item) << item << " " << other;
    }

    t.window->SelectTreeIndex(kA);
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"") + t.root + "A.pb\"");

    t.Dispatch(MenuEvent{ids::DoubleclickOpenSource});
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
    EXPECT_EQ(t.opened.urls, QStringList{t.Url("A.pb")});

    t.Dispatch(MenuEvent{ids::DoubleclickOpenExample});
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
    // The list still holds A.pb from the double-click before, so only its last entry is looked at.
    EXPECT_EQ(t.opened.urls.last(), t.Url("A_Example.pb"));

    t.Dispatch(MenuEvent{ids::DoubleclickCopySource});
    // The item's value is its place in menu order, counted from 0, and is also the number that the
    // settings file stores. Moving items in the menu would change what an already saved number
    // means.
    EXPECT_TRUE(t.window->DoubleclickItemChecked(5));
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("; a\r\n"));

    // A folder, or no mark at all, runs nothing.
    t.opened.urls.clear();
    t.window->SelectTreeIndex(kSub);
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
    t.window->SelectTreeIndex(kA);
    // Takes the marks off directly, as the menu commands above always leave one set. This is the
    // state of a menu where no action has been chosen.
    for (int item : ids::DoubleclickItems)
        t.window->MenuItem(item)->setChecked(false);
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
    EXPECT_TRUE(t.opened.urls.isEmpty());
}

TEST(Dispatch, DroppedItemsMoveWithTheirExampleAndStaySelected)
{
    Scene t;
    SourceTree& tree = t.window->Tree();
    // Looks the index up afresh for each drop, because a move renumbers the items. It gives kNone
    // for a name that is not in the tree, and as a drop target kNone means the root.
    const auto item = [&](const QString& name) {
        for (int i = 0; i < tree.ItemCount(); ++i)
            if (tree.PathAt(i) == (t.root + name).toStdString())
                return i;
        return kNone;
    };
    // A drop event carries the index of the dragged item and then that of the item it lands on:
    // here A.pb onto Sub/.
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::Drop, kA, kSub});
    EXPECT_TRUE(t.Exists("Sub/A.pb"));
    EXPECT_TRUE(t.Exists("Sub/A_Example.pb"));
    EXPECT_FALSE(t.Exists("A_Example.pb"));
    EXPECT_EQ(tree.GetSelectedPath(), (t.root + "Sub/A.pb").toStdString());

    // A drop on no item moves to the library's root, so this takes C.pb out of Sub/.
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::Drop, item("Sub/C.pb"), kNone});
    EXPECT_TRUE(t.Exists("C.pb"));
    EXPECT_EQ(tree.GetSelectedPath(), (t.root + "C.pb").toStdString());

    // A folder dropped onto itself stays, and the message says why.
    t.Dispatch(ControlEvent{ids::Tree, ControlEventType::Drop, item("Sub/"), item("Sub/")});
    // The count covers the whole scene, so it also shows that the two successful moves before
    // brought up no dialog.
    ASSERT_EQ(t.dialogs.ShownDialogs().size(), 1u);
    EXPECT_EQ(t.dialogs.ShownDialogs()[0].text,
              QStringLiteral("\"Sub\" cannot be moved into itself; nothing was moved."));
    EXPECT_TRUE(t.Exists("Sub/A.pb"));
}

TEST(Dispatch, TabStripDoubleClickOpensTheShownFile)
{
    Scene t;
    t.window->SelectTreeIndex(kA);
    QTabBar* strip = t.window->TabPanel()->tabBar();
    // The raw message carries no position. The place of the click is taken from the pointer, which
    // therefore has to be moved over the strip for real.
    QCursor::setPos(strip->mapToGlobal(strip->tabRect(0).center()));
    // Stops here if another widget covers the strip or the pointer did not move, since the checks
    // below would then say nothing about the strip.
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), strip);
    t.Dispatch(RawMessage{kLeftButtonDoubleClick});
    EXPECT_EQ(t.opened.urls, QStringList{t.Url("A.pb")});

    // The pointer stays over the first tab while the Example tab becomes active. The file opened
    // is that of the active tab, not of the tab under the pointer.
    t.window->SetActiveTab(ids::ExampleTab);
    t.Dispatch(RawMessage{kLeftButtonDoubleClick});
    EXPECT_EQ(t.opened.urls.last(), t.Url("A_Example.pb"));

    // Inside a view the double-click is the view's own.
    t.opened.urls.clear();
    // The middle of the page lies outside the strip, so the same message must now be left alone.
    QWidget* page = t.window->TabPanel()->currentWidget();
    QCursor::setPos(page->mapToGlobal(page->rect().center()));
    t.Dispatch(RawMessage{kLeftButtonDoubleClick});
    EXPECT_TRUE(t.opened.urls.isEmpty());
}

// Like MenuRow, with a key in place of the command. prepare runs after the tree has been given the
// focus, so a row can move the focus elsewhere before the key is pressed.
struct KeyRow {
    const char* name;
    QKeyCombination key;
    int selected;
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> check;
};

// The tree's keys give the pop-up menu's commands, and only while the tree has the focus.
TEST(Dispatch, TreeKeysGiveTheMenuCommands)
{
    using T = Scene;
    const auto includeLine = [](T& t) { return QStringLiteral("XIncludeFile \"") + t.root + "A.pb\""; };
    const auto unchanged = [](T& t) {
        EXPECT_TRUE(t.opened.urls.isEmpty());
        EXPECT_TRUE(t.dialogs.ShownDialogs().empty());
        EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
    };
    const KeyRow rows[] = {
        {"Ctrl+C copies the include line",
         Qt::CTRL | Qt::Key_C,
         kA,
         {},
         [&](T& t) { EXPECT_EQ(platform::ClipboardText(), includeLine(t)); }},
        {"Ctrl+Shift+C copies the source",
         Qt::CTRL | Qt::SHIFT | Qt::Key_C,
         kA,
         {},
         [](T&) { EXPECT_EQ(platform::ClipboardText(), QStringLiteral("; a\r\n")); }},
        {"Ctrl+N makes a source", Qt::CTRL | Qt::Key_N, kSub, [](T& t) { t.dialogs.AnswerText("Tools"); },
         [](T& t) { EXPECT_TRUE(t.Exists("Sub/Tools.pb")); }},
        {"Ctrl+Shift+N makes a folder", Qt::CTRL | Qt::SHIFT | Qt::Key_N, kC,
         [](T& t) { t.dialogs.AnswerText("Made"); }, [](T& t) { EXPECT_TRUE(t.Exists("Sub/Made")); }},
        {"F2 renames", QKeyCombination(Qt::Key_F2), kB, [](T& t) { t.dialogs.AnswerText("Z.pbi"); },
         [](T& t) { EXPECT_TRUE(t.Exists("Z.pbi")); }},
        {"Delete deletes", QKeyCombination(Qt::Key_Delete), kA, [](T& t) { t.dialogs.AnswerYesNo(true); },
         [](T& t) { EXPECT_FALSE(t.Exists("A.pb")); }},
        {"Enter runs the double-click action", QKeyCombination(Qt::Key_Return), kA,
         [](T& t) { t.Dispatch(MenuEvent{ids::DoubleclickCopyInclude}); },
         [&](T& t) { EXPECT_EQ(platform::ClipboardText(), includeLine(t)); }},
        {"keypad Enter too", Qt::KeypadModifier | Qt::Key_Enter, kA,
         [](T& t) { t.Dispatch(MenuEvent{ids::DoubleclickOpenSource}); },
         [](T& t) { EXPECT_EQ(t.opened.urls, QStringList{t.Url("A.pb")}); }},
        {"Enter on a folder opens it and runs nothing", QKeyCombination(Qt::Key_Return), kSub,
         [](T& t) { t.Dispatch(MenuEvent{ids::DoubleclickCopyInclude}); },
         [&](T& t) {
             // Enter on a folder must not run the marked Copy Include, which would show in the
             // clipboard, but it must still expand the folder.
             unchanged(t);
             QTreeView* tree = t.window->Tree().Control();
             EXPECT_TRUE(tree->isExpanded(tree->currentIndex()));
         }},
        {"Ctrl+C with the focus in a preview is the preview's", Qt::CTRL | Qt::Key_C, kA,
         [](T& t) { t.window->TabPanel()->currentWidget()->setFocus(); }, unchanged},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        // Keys reach the dispatcher through the window's own events, so they have to be connected
        // here, unlike in the tests that call Dispatch themselves.
        scene.dispatcher->ConnectEvents();
        scene.window->SelectTreeIndex(row.selected);
        QTreeView* tree = scene.window->Tree().Control();
        tree->setFocus();
        if (row.prepare)
            row.prepare(scene);
        // The key goes to whatever has the focus, as a real one would. Sending it straight to the
        // tree would make the row with the focus in a preview meaningless.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, row.key.key(), row.key.keyboardModifiers());
        QApplication::processEvents();
        row.check(scene);
    }
}

// The pop-up menu asked for by a key opens at the selected item, not at the
// pointer; the key and the platform's context-menu request of the same key
// open it once.
TEST(Dispatch, MenuKeyOpensThePopUpAtTheSelectedItemOnce)
{
    Scene t;
    t.dispatcher->ConnectEvents();
    QTreeView* tree = t.window->Tree().Control();
    QMenu* menu = t.window->EntryMenu();
    int shown = 0;
    QPoint at;
    // Counts openings whichever way the menu was asked for, so one opened by the key and another
    // by the context-menu request would give 2.
    QObject::connect(menu, &QMenu::aboutToShow, [&] {
        ++shown;
        // aboutToShow comes before the menu has its place, so the position is read one turn of the
        // event loop later. Closing it there lets the code that opened the menu go on.
        QTimer::singleShot(0, menu, [&] {
            at = menu->pos();
            menu->close();
        });
    });
    const struct {
        const char* name;
        int selected;
        QKeyCombination key;
    } cases[] = {
        {"Shift+F10 on an entry", kB, Qt::SHIFT | Qt::Key_F10},
        {"the Menu key on a folder", kSub, QKeyCombination(Qt::Key_Menu)},
        {"nothing selected", kNone, QKeyCombination(Qt::Key_Menu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown = 0;
        t.window->SelectTreeIndex(c.selected);
        tree->setFocus();
        // The pointer is far from every item.
        QCursor::setPos(t.window->mapToGlobal(QPoint(t.window->width() - 5, t.window->height() - 5)));
        QTest::keyClick(tree, c.key.key(), c.key.keyboardModifiers());
        // Stands in for the request that a platform sends for the same key press. Its point (5, 5)
        // belongs to the request alone, so a menu placed there by mistake is told apart from one
        // at the selected item.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), tree->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(tree, &request);
        // Opening, reading the position and closing may each wait for another turn of the event
        // loop. The extra turns also give an unwanted second opening the time to be counted.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(shown, 1);
        // With nothing selected the menu is expected at the top left corner of the tree's
        // viewport, and a rectangle of one pixel accepts that point alone.
        QRect place(tree->viewport()->mapToGlobal(QPoint(0, 0)), QSize(1, 1));
        if (c.selected != kNone) {
            const QModelIndex item = tree->selectionModel()->selectedIndexes().front();
            const QRect rect = tree->visualRect(item);
            // One pixel is added to the height so that a menu opening directly below the item
            // passes: an item 20 high at y 100 covers 100 to 119, and the added row lets in 120.
            place = QRect(tree->viewport()->mapToGlobal(rect.topLeft()), rect.size() + QSize(0, 1));
        }
        EXPECT_TRUE(place.contains(at)) << at.x() << "," << at.y() << " outside " << place.x() << "," << place.y()
                                        << " " << place.width() << "x" << place.height();
    }
}

} // namespace

#include "dispatch_test.moc"
