// The find field on a small library: opening, filtering, keys, previews, the word from the IDE.
#include "app/dispatch.h"
#include "app/find_field.h"
#include "app/main_window.h"
#include "highlight/highlighter.h"
#include "library/source_tree.h"
#include "platform/clipboard.h"
#include "viewer/code_viewer.h"
#include "viewer/found_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

namespace {

// In tree order: 0 A.pb   1 B.pbi   2 Sub/   3 Sub/C.pb   4 Sub/Deep/   5 Sub/Deep/D.pb
constexpr int kA = 0, kB = 1, kSub = 2, kC = 3, kDeep = 4, kD = 5;

// Each test builds its own Scene: a temporary library of four files in two nested folders, a
// tool-mode window on it, a dispatcher and the find field, with the event loop run once so the
// window is up. A test that needs matches inside the files calls WaitReady first, then types
// through Open, setText or Key and reads the outcome from Shown, the selected index, the count
// label and the previews.
struct Scene {
    explicit Scene(const char* word = nullptr)
    {
        // Set before the window is built, so that whatever it looks up through HOME lands in a
        // folder that goes away with the Scene. The variable is not put back; the next Scene
        // overwrites it.
        qputenv("HOME", home.path().toUtf8());
        // The word has to be in the environment before the window and the field are made. Null
        // leaves the variable alone.
        if (word)
            qputenv("PB_TOOL_Word", word);
        root = library.path() + "/";
        // HttpGet is declared here, mentioned in two comments below in other capitals and absent
        // from B.pbi, so a search for it has one best entry, two lesser ones and one file to hide.
        Write("A.pb", "Procedure HttpGet(url.s)\r\nEndProcedure\r\n");
        Write("B.pbi", "; nothing here\r\n");
        // Opening a file for writing creates no folders, so both levels must exist before the two
        // writes below.
        QDir(library.path()).mkpath("Sub/Deep");
        Write("Sub/C.pb", "Procedure Outer()\r\n  x = 1\r\n  ; calls httpget here\r\nEndProcedure\r\n");
        Write("Sub/Deep/D.pb", "; HTTPGET in capitals\r\n");
        window = std::make_unique<MainWindow>(WindowMode::Tool, root.toStdString());
        window->resize(800, 600);
        dispatcher = std::make_unique<Dispatcher>(*window);
        dispatcher->ConnectEvents();
        field = new FindField(*window, *dispatcher);
        window->show();
        QApplication::processEvents();
        // The environment belongs to the whole process: left set, the word would reach the Scene
        // of the next test too.
        qunsetenv("PB_TOOL_Word");
    }

    // Replaces a file that is already there. Without the Text flag the CR LF pairs reach the disk
    // as written, and the file is closed on return. The folder must exist.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(library.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTreeView* Tree() { return window->Tree().Control(); }
    // The items the tree shows, in order.
    QList<int> Shown()
    {
        QList<int> items;
        // A lambda cannot name itself, so it is handed itself as an argument; the spelled-out void
        // return type is what lets it call itself before its body is complete.
        const auto walk = [&](auto&& self, const QModelIndex& parent) -> void {
            for (int row = 0; row < Tree()->model()->rowCount(parent); ++row) {
                const QModelIndex index = Tree()->model()->index(row, 0, parent);
                // Leaves out the whole branch under a hidden row. Whether a folder is expanded is
                // not asked, so rows in a collapsed folder count as shown.
                if (Tree()->isRowHidden(row, parent))
                    continue;
                // The id numbers the item in the whole tree, not among the visible rows: with
                // B.pbi hidden, Sub is still 2.
                items << static_cast<int>(index.internalId());
                self(self, index);
            }
        };
        walk(walk, QModelIndex());
        return items;
    }
    // Starts the index and returns once the files' text can be searched. Without it a test can
    // rely on path matches alone, since the text is read while the event loop runs.
    void WaitReady()
    {
        field->BuildIndex();
        QSignalSpy ready(&field->Index(), &find::FindIndex::Ready);
        // An index that is already complete ends the check at once; otherwise the signal gets ten
        // seconds. A failure here leaves this method but not the test that called it.
        ASSERT_TRUE(field->Index().TextReady() || ready.wait(10000));
        QApplication::processEvents();
    }
    // Sends the key straight to the field, so the tests do not depend on which widget has the
    // focus.
    void Key(int key) { QTest::keyClick(field->Field(), static_cast<Qt::Key>(key)); }

    // Members are destroyed from the last to the first: the dispatcher goes before the window it
    // refers to, and the folders go after both. The field is a plain pointer that Scene does not
    // delete.
    QTemporaryDir home;
    QTemporaryDir library;
    QString root;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Dispatcher> dispatcher;
    FindField* field = nullptr;
};

TEST(FindField, TypingInTheTreeOpensItAndClosingRestoresTheLayout)
{
    Scene s;
    QTreeView* tree = s.Tree();
    // Taken while the field is closed, to compare with the tree's place after a round of opening
    // and closing.
    const QRect before = tree->geometry();
    QSplitter* splitter = s.window->Splitter();
    tree->setFocus();
    // The tree's own keys with a letter in them are no typing.
    for (QKeyCombination key : {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::SHIFT | Qt::Key_C}) {
        QTest::keyClick(tree, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(s.field->IsOpen());
    }
    // The key that opens the field must also arrive in it as its first letter.
    QTest::keyClick(tree, Qt::Key_H);
    ASSERT_TRUE(s.field->IsOpen());
    EXPECT_EQ(s.field->Field()->text(), QStringLiteral("h"));
    // While the field is open the tree hangs under another parent; closing has to put it back in
    // the splitter, at its old index and size.
    EXPECT_NE(tree->parentWidget(), splitter);
    s.Key(Qt::Key_Escape); // empties the field
    EXPECT_TRUE(s.field->IsOpen());
    s.Key(Qt::Key_Escape); // closes it
    EXPECT_FALSE(s.field->IsOpen());
    EXPECT_EQ(tree->parentWidget(), splitter);
    EXPECT_EQ(splitter->indexOf(tree), 0);
    EXPECT_EQ(tree->geometry(), before);

    // Sent to the window rather than the tree: the shortcut opens the field too, and with no text
    // in it.
    QTest::keySequence(s.window.get(), QKeySequence::Find);
    EXPECT_TRUE(s.field->IsOpen());
    EXPECT_TRUE(s.field->Field()->text().isEmpty());
}

TEST(FindField, SaysHowManyEntriesWereNotReadInFull)
{
    Scene s;
    // Room for the small entries only: the big one is read in part.
    s.Write("Big.pb",
            QByteArray("; httpget at the start\r\n") + QByteArray(200000, 'x') + "\r\n; httpget at the end\r\n");
    // The limit must be in place before WaitReady has the texts read. Big.pb alone is about
    // 200,000 bytes, twice the limit.
    s.field->Index().SetTextBudget(100000);
    // Big.pb was written after the window was built, so the tree has to look at the folder again
    // to list it.
    s.window->Tree().Refresh();
    QApplication::processEvents();
    s.WaitReady();
    s.field->Open(QStringLiteral("httpget"));
    // The four are A.pb, Sub/C.pb, Sub/Deep/D.pb and Big.pb, which counts as a match although it
    // was read in part.
    EXPECT_EQ(s.field->CountLabel()->text(), QStringLiteral("4 entries (1 entry not read in full)"));
}

TEST(FindField, FiltersSelectsTheBestAndMovesAmongMatches)
{
    Scene s;
    s.WaitReady();
    s.field->Open(QStringLiteral("HttpGet"));
    // Sub and Deep match nothing themselves but stay as the way to C.pb and D.pb. The label below
    // counts the three files and not the folders.
    EXPECT_EQ(s.Shown(), (QList<int>{kA, kSub, kC, kDeep, kD}));
    EXPECT_EQ(s.field->CountLabel()->text(), QStringLiteral("3 entries"));
    EXPECT_EQ(s.window->SelectedTreeIndex(), kA) << "the declaring entry first";
    EXPECT_EQ(FoundTextLine(*s.window->SourceView()), 0);

    s.Key(Qt::Key_Down);
    EXPECT_EQ(s.window->SelectedTreeIndex(), kC) << "the folder is skipped; the index is into the whole tree";
    // Moving the selection must not take the focus from the field. Where the platform activates no
    // window there is no focus widget at all, which passes as well.
    EXPECT_TRUE(s.field->Field()->hasFocus() || !QApplication::focusWidget());
    // The text match is on line 2, inside the procedure's block that loading folded.
    EXPECT_EQ(FoundTextLine(*s.window->SourceView()), 2);
    auto* view = Highlighter::ViewControl(s.window->SourceView()->ViewId);
    EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 2ul), 1);
    s.Key(Qt::Key_PageDown);
    EXPECT_EQ(s.window->SelectedTreeIndex(), kD);
    s.Key(Qt::Key_Up);
    EXPECT_EQ(s.window->SelectedTreeIndex(), kC);
    s.Key(Qt::Key_PageUp);
    EXPECT_EQ(s.window->SelectedTreeIndex(), kA);

    s.window->CheckDoubleclickItem(3); // copy the include line
    s.Key(Qt::Key_Down);
    s.Key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"") + s.root + "Sub/C.pb\"");
    // Enter follows the Include Paths choice as a double-click does.
    s.dispatcher->UseIdeSource(IdeSource({"", (s.root + "Sub/Deep/").toStdString()}, "", ""));
    s.window->SetIncludePathsRelative(true);
    s.Key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("XIncludeFile \"../C.pb\""));

    s.Key(Qt::Key_Escape);
    EXPECT_EQ(s.Shown(), (QList<int>{kA, kB, kSub, kC, kDeep, kD}));
    EXPECT_EQ(s.window->SelectedTreeIndex(), kC) << "the found entry stays selected";
}

TEST(FindField, TermsMatchPathsAtOnceAndNothingMatchesNothing)
{
    Scene s;
    // No WaitReady here, so paths alone decide. Both terms must occur: Sub/C.pb has "sub" and "c",
    // while Sub/Deep/D.pb has "sub" but no "c" and is hidden.
    s.field->Open(QStringLiteral("sub c"));
    EXPECT_EQ(s.Shown(), (QList<int>{kSub, kC}));
    s.field->Field()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(s.Shown(), QList<int>{});
    // The text is not read before the event loop runs again.
    const QString count = s.field->CountLabel()->text();
    // How far the reading has come is a matter of timing, so any number up to the four files is
    // accepted.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^reading [0-4] of 4$")).match(count).hasMatch())
        << count.toStdString();
}

// Length of the viewer's text in bytes; 0 means the preview is empty.
long PreviewLength(const CodeViewer& viewer)
{
    return static_cast<long>(Highlighter::ViewControl(viewer.ViewId)->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

TEST(FindField, NoMatchEmptiesThePreviewsAndEscapeTakesTheMarksAway)
{
    Scene s;
    s.WaitReady();
    s.field->Open(QStringLiteral("zzz"));
    EXPECT_EQ(s.field->CountLabel()->text(), QStringLiteral("no entry matches"));
    EXPECT_EQ(PreviewLength(*s.window->SourceView()), 0) << "no preview of an entry the tree does not show";
    s.field->Field()->setText(QStringLiteral("outer"));
    EXPECT_EQ(s.window->SelectedTreeIndex(), kC);
    EXPECT_GT(PreviewLength(*s.window->SourceView()), 0);
    EXPECT_EQ(FoundTextLine(*s.window->SourceView()), 0);
    s.field->Field()->setText(QStringLiteral("zzz"));
    // The field holds text, so this Escape empties it and leaves it open; the filter goes and the
    // preview comes back.
    s.Key(Qt::Key_Escape);
    EXPECT_GT(PreviewLength(*s.window->SourceView()), 0) << "the whole tree shows its selected entry again";
    s.field->Field()->setText(QStringLiteral("outer"));
    s.Key(Qt::Key_Escape);
    EXPECT_TRUE(s.field->IsOpen());
    EXPECT_EQ(FoundTextLine(*s.window->SourceView()), -1);
    EXPECT_EQ(s.window->SelectedTreeIndex(), kC);
}

TEST(FindField, ThePreviewMarksTheDeclarationOnItsOwnPage)
{
    Scene s;
    s.WaitReady();
    s.Write("Sub/Deep/E.pb",
            "Structure DialogObjectData\r\nEndStructure\r\nInterface DialogObject\r\nEndInterface\r\n");
    s.Write("Sub/Deep/F.pb", "; the example declares it\r\n");
    // Spelled as the tree hides it, not as a new example is named: its names are found all the same.
    s.Write("Sub/Deep/F_example.pb", "\r\nProcedure OnlyInTheExample()\r\nEndProcedure\r\n");
    // WaitReady has already seen the first reading through, so this spy waits for the one Refresh
    // sets off. It must be connected before Refresh, or it could miss the signal.
    QSignalSpy ready(&s.field->Index(), &find::FindIndex::Ready);
    s.window->Tree().Refresh();
    ASSERT_TRUE(ready.wait(10000));
    QApplication::processEvents();
    s.field->Open(QStringLiteral("DialogObject"));
    EXPECT_EQ(FoundTextLine(*s.window->SourceView()), 2) << "the exact name, not the first that starts with it";
    EXPECT_EQ(s.window->TabPanel()->currentIndex(), 0);
    s.field->Field()->setText(QStringLiteral("OnlyInTheExample"));
    EXPECT_EQ(s.window->TabPanel()->currentIndex(), 1);
    EXPECT_EQ(FoundTextLine(*s.window->ExampleView()), 1);
    s.field->Field()->setText(QStringLiteral("DialogObject"));
    EXPECT_EQ(s.window->TabPanel()->currentIndex(), 0);
}

TEST(FindField, ARefreshReadsTheLibraryAgain)
{
    Scene s;
    s.WaitReady();
    s.field->Open(QStringLiteral("freshname"));
    EXPECT_EQ(s.Shown(), QList<int>{});
    s.Write("Sub/Deep/E.pb", "Procedure FreshName()\r\n");
    QSignalSpy ready(&s.field->Index(), &find::FindIndex::Ready);
    s.window->Tree().Refresh();
    ASSERT_TRUE(ready.wait(10000));
    QApplication::processEvents();
    // E.pb follows D.pb in Sub/Deep, so its index is 5 + 1 = 6. The field's text was not touched:
    // the refresh applies the open filter again.
    EXPECT_EQ(s.Shown(), (QList<int>{kSub, kDeep, kD + 1}));
    EXPECT_EQ(s.window->SelectedTreeIndex(), kD + 1);
}

TEST(FindField, TheIdesWordOpensItOnTheDeclaringEntry)
{
    struct Case {
        const char* word;
        bool opens;
    };
    // A declared name opens the field, whatever its capitals. "capitals" occurs in D.pb, but in a
    // comment, and that is not enough; "Nowhere" occurs in no file.
    for (const Case& c :
         {Case{"httpget", true}, Case{"outer", true}, Case{"capitals", false}, Case{"Nowhere", false}}) {
        SCOPED_TRACE(c.word);
        Scene s(c.word);
        s.WaitReady();
        EXPECT_EQ(s.field->IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(s.field->Field()->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(s.window->SelectedTreeIndex(), std::string(c.word) == "outer" ? kC : kA);
        }
    }
}

} // namespace
