// The paste's stand-alone case on Qt's offscreen platform, where no IDE window can exist.
#include "ide/ide_bridge.h"
#include "platform/clipboard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            WatchForBox(seen);
            return;
        }
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.okOnly = box->standardButtons() == QMessageBox::Ok;
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(PasteIntoIde, WithoutAnIdeWindowShowsOnlyTheMessage)
{
    struct Case {
        const char* name;
        const char* handle;   // nullptr: the variable is not set
    };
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
        ASSERT_TRUE(platform::SetClipboardText(QStringLiteral("the user's text")));
        SeenBox seen;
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

} // namespace
