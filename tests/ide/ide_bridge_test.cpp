// The paste: its stand-alone case on Qt's offscreen platform, where no IDE
// window can exist, and every outcome on a recording desktop.
#include "ide/ide_bridge.h"
#include "platform/clipboard.h"
#include "recording_paste_backend.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks the paste in two settings: with the real backend, where no IDE window exists and a
// message box must appear, and with a recording backend that fails on request. In the first, a
// timer is armed before PasteIntoIde is called; the box's own event loop then runs it, and it
// notes what the box shows and clicks it away. In the second, each case sets up a fresh desktop
// and compares the result, the exact order of steps, the clipboard left behind and the failure
// text.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    bool okOnly = false;
};

// Closes the first modal box that opens, noting what it showed.
void WatchForBox(SeenBox& seen)
{
    // Runs once the event loop is reached, and arms itself again until a box is open. seen is
    // captured by reference, so the caller's object has to live until then.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            WatchForBox(seen);
            return;
        }
        // Everything is noted before the click, since the click closes the box and lets the
        // blocked call return.
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        // Looks at the set of standard buttons, while the count above also takes in custom ones;
        // together they prove a single OK button.
        seen.okOnly = box->standardButtons() == QMessageBox::Ok;
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(PasteIntoIde, WithoutAnIdeWindowShowsOnlyTheMessage)
{
    struct Case {
        const char* name;
        const char* handle; // nullptr: the variable is not set
    };
    // The last row is a valid number, so reading the handle succeeds and only the search for the
    // window can fail. It must end in the same message as the rows without a number.
    const Case cases[] = {
        {"not set", nullptr},
        {"empty", ""},
        {"no number", "main window"},
        {"a number that names no window", "4194313"},
    };
    for (const Case& c : cases) {
        if (c.handle == nullptr)
            qunsetenv("PB_TOOL_MainWindow");
        else
            qputenv("PB_TOOL_MainWindow", QByteArray(c.handle));
        // Put there anew for each case, so the check at the end of the loop can tell that the
        // paste left the clipboard alone.
        ASSERT_TRUE(platform::SetClipboardText(QStringLiteral("the user's text")));
        SeenBox seen;
        // Has to come before the call below: the box blocks PasteIntoIde until something closes
        // it.
        WatchForBox(seen);
        const PasteResult result = PasteIntoIde(QStringLiteral("XIncludeFile \"a.pbi\""));
        EXPECT_EQ(result.outcome, PasteOutcome::NotATool) << c.name;
        EXPECT_FALSE(result.wroteClipboard) << c.name;
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_EQ(seen.title, QStringLiteral("Quillbox")) << c.name;
        EXPECT_EQ(seen.text, QStringLiteral("You must run this program as an IDE-Tool!")) << c.name;
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon) << c.name;
        EXPECT_EQ(seen.buttons, 1) << c.name;
        EXPECT_TRUE(seen.okOnly) << c.name;
        EXPECT_EQ(platform::ClipboardText(), QStringLiteral("the user's text")) << c.name;
    }
    qunsetenv("PB_TOOL_MainWindow");
}

TEST(PasteIntoIde, EachOutcomePutsTheUsersTextBackWhenKnown)
{
    using Steps = std::vector<std::string>;
    const std::string line = "XIncludeFile \"a.pbi\"";
    const std::string restore = "set the user's text";
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one changes
        // only the desktop it is handed.
        void (*prepare)(RecordingPasteBackend&);
        PasteOutcome outcome;
        bool wrote;
        bool fetched;
        Steps steps;
        const char* failure; // what the user is told, "" for nothing
    };
    // A full run sets the line, activates the IDE, sends the keys and puts the user's text back. A
    // failure skips the steps after it but still restores once the clipboard was written. If the
    // line was there already, the first set is missing and the final one writes the same line.
    // Pasted alone does not mean success: when the text was written but never fetched, a failure
    // is still reported.
    const Case cases[] = {
        {"pasted",
         [](RecordingPasteBackend&) {},
         PasteOutcome::Pasted,
         true,
         true,
         {"set " + line, "activate", "ctrl+v", restore},
         ""},
        {"text already there: nothing to wait for",
         [](RecordingPasteBackend& d) { d.clipboard = QStringLiteral("XIncludeFile \"a.pbi\""); },
         PasteOutcome::Pasted,
         false,
         false,
         {"activate", "ctrl+v", "set " + line},
         ""},
        {"the IDE never fetches",
         [](RecordingPasteBackend& d) { d.ideFetches = false; },
         PasteOutcome::Pasted,
         true,
         false,
         {"set " + line, "activate", "ctrl+v", restore},
         "The text did not reach the IDE: the IDE did not ask for it."},
        {"clipboard not taken",
         [](RecordingPasteBackend& d) { d.clipboardTakes = false; },
         PasteOutcome::ClipboardNotTaken,
         false,
         false,
         {"set " + line},
         "The text did not reach the IDE: the clipboard could not be made to hold it."},
        {"IDE not activated",
         [](RecordingPasteBackend& d) { d.ideComesForward = false; },
         PasteOutcome::IdeNotActivated,
         true,
         false,
         {"set " + line, "activate", restore},
         "The text did not reach the IDE: the IDE's window did not come to the front."},
        {"keys not sent",
         [](RecordingPasteBackend& d) { d.keysGo = false; },
         PasteOutcome::KeysNotSent,
         true,
         false,
         {"set " + line, "activate", "ctrl+v", restore},
         "The text did not reach the IDE: the keys that paste it could not be sent."},
        {"keys held",
         [](RecordingPasteBackend& d) { d.keysStayDown = true; },
         PasteOutcome::KeysHeld,
         true,
         true,
         {"set " + line, "activate", "ctrl+v", restore},
         ""},
        // Neither a part of it nor an empty text is what the user had.
        {"the user's text unknown: nothing put back",
         [](RecordingPasteBackend& d) { d.clipboardKnown = false; },
         PasteOutcome::Pasted,
         true,
         true,
         {"set " + line, "activate", "ctrl+v"},
         ""},
    };
    qputenv("PB_TOOL_MainWindow", "42");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new desktop for each case, so neither the recorded steps nor a switched-off ability
        // carries over to the next.
        RecordingPasteBackend desktop;
        c.prepare(desktop);
        // Normally the clipboard must end as it began. When its content could not be read, nothing
        // is put back and the pasted line stays in it.
        const QString before = desktop.clipboardKnown ? desktop.clipboard : QString::fromStdString(line);
        const PasteResult result = PasteIntoIde(QString::fromStdString(line), {}, desktop);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.wroteClipboard, c.wrote);
        EXPECT_EQ(result.textFetched, c.fetched);
        // Compares the whole list, so an extra step, a missing one or a changed order fails as
        // well.
        EXPECT_EQ(desktop.steps, c.steps);
        EXPECT_EQ(desktop.clipboard, before);
        EXPECT_EQ(PasteFailure(result), QString::fromUtf8(c.failure));
    }
    qunsetenv("PB_TOOL_MainWindow");
}

} // namespace
