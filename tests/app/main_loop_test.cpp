// The main loop's keys on Qt's offscreen platform: F10, and Alt pressed and
// released on its own, give the menu bar the keyboard; Alt with anything else
// in between does not.
#include "app/dispatch.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "library/source_tree.h"

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a window, a dispatcher and a loop over the example library, sends a table of key
// sequences to the tree and checks after each whether the menu bar holds the keyboard. The rows
// share one window, so each pass ends by handing the keyboard back and checking that the tree has
// the focus again.
TEST(MainLoopKeys, AltAloneAndF10GiveTheMenuBarTheKeyboard)
{
    QTemporaryDir home;
    // Set before the window is constructed, so that whatever is looked up under HOME falls in the
    // temporary folder.
    qputenv("HOME", home.path().toUtf8());
    MainWindow window(WindowMode::Tool, QUILLBOX_SOURCE_DIR "/examples/library");
    window.setGeometry(100, 100, 800, 600);
    Dispatcher dispatcher(window);
    dispatcher.ConnectEvents();
    MainLoop loop(window, dispatcher);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // A widget reports focus only in the active window, so without this the focus checks below
    // would mean nothing.
    ASSERT_TRUE(window.isActiveWindow());
    QTreeView* tree = window.Tree().Control();

    const auto altDown = [tree] { QTest::keyPress(tree, Qt::Key_Alt, Qt::AltModifier); };
    const auto altUp = [tree] { QTest::keyRelease(tree, Qt::Key_Alt, Qt::NoModifier); };
    const struct {
        const char* name;
        std::function<void()> press;
        bool keyboard;
    } cases[] = {
        {"Alt pressed and released",
         [&] {
             altDown();
             altUp();
         },
         true},
        {"Alt+Right",
         [&] {
             altDown();
             QTest::keyClick(tree, Qt::Key_Right, Qt::AltModifier);
             altUp();
         },
         false},
        {"Alt held while clicking",
         [&] {
             altDown();
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::AltModifier, QPoint(20, 5));
             altUp();
         },
         false},
        {"Shift+Alt",
         [&] {
             QTest::keyPress(tree, Qt::Key_Shift, Qt::ShiftModifier);
             // Alt's press and release are adjacent here; only the Shift already held makes the
             // row expect no keyboard.
             QTest::keyPress(tree, Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
             altUp();
             QTest::keyRelease(tree, Qt::Key_Shift, Qt::NoModifier);
         },
         false},
        {"F10", [&] { QTest::keyClick(tree, Qt::Key_F10); }, true},
        {"F10 twice gives the keyboard back",
         [&] {
             QTest::keyClick(tree, Qt::Key_F10);
             // The first F10 has moved the focus off the tree, so the second goes to whichever
             // widget holds it now.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree->setFocus();
        c.press();
        QApplication::processEvents();
        EXPECT_EQ(window.MenuBarHasKeyboard(), c.keyboard);
        EXPECT_EQ(window.menuBar()->hasFocus(), c.keyboard);
        // Runs for the rows that expect no keyboard too, where it must leave the tree's focus
        // alone.
        window.TakeKeyboardFromMenuBar();
        QApplication::processEvents();
        EXPECT_FALSE(window.MenuBarHasKeyboard());
        EXPECT_TRUE(tree->hasFocus());
    }
}

} // namespace
