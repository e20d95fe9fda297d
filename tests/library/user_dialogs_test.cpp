// The program's dialogs answered by keys: Escape gives "" or No, Enter the text or Yes.
#include "library/user_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

// Runs keys once the modal dialog is up, and records its caption and text.
struct Answer {
    // Called from inside the dialog's own event loop, so the keys have to close the dialog, or the
    // blocking call under test never returns.
    std::function<void(QWidget*)> keys;
    QString title;
    QStringList texts;
    QStringList plainTexts; // labels that show their text as it is, never as markup
    int width = 0;
    int titleNeeds = 0;
    // Caps what the width test may ask for: with titleNeeds 900 and screenWidth 800, a dialog 800
    // wide passes.
    int screenWidth = 0;
};

// Call it before the blocking dialog call, since nothing after that call runs until the dialog
// closes. The answer is held by reference and must outlive the timer, so each test keeps it in a
// local that lives past the dialog.
void AnswerWhenShown(Answer& answer)
{
    // A zero timer fires only once an event loop runs, which here is the one the modal dialog
    // starts.
    QTimer::singleShot(0, [&answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            // No dialog is up yet, so a fresh timer tries again on a later pass of the loop; the
            // calls do not nest.
            AnswerWhenShown(answer);
            return;
        }
        // Everything is read before the keys are sent, because they may close the dialog and end
        // its life.
        answer.title = dialog->windowTitle();
        answer.width = dialog->width();
        answer.titleNeeds = library::TitleBarWidth(dialog->windowTitle(), dialog);
        answer.screenWidth = dialog->screen()->availableGeometry().width();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            answer.texts << label->text();
            // text() returns the same string for plain and rich labels, so only the format tells
            // whether "<b>x</b>" is shown letter by letter.
            if (label->textFormat() == Qt::PlainText)
                answer.plainTexts << label->text();
        }
        answer.keys(dialog);
    });
}

TEST(QtUserDialogs, KeysGiveTheDocumentedAnswers)
{
    library::QtUserDialogs dialogs(nullptr);
    const auto press = [](Qt::Key key) {
        // Keys go to the child that has the focus, as a user's would, and to the dialog itself
        // when no child has it.
        return [key](QWidget* dialog) { QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key); };
    };

    Answer escape{press(Qt::Key_Escape), {}, {}, {}};
    AnswerWhenShown(escape);
    // Escape must give a null string. Checking isEmpty() would not do, as it is also true for a
    // line the user emptied and confirmed.
    EXPECT_TRUE(dialogs.AskText(QStringLiteral("T"), QStringLiteral("Prompt:"), QStringLiteral("New file")).isNull());
    EXPECT_EQ(escape.title, QStringLiteral("T"));
    EXPECT_TRUE(escape.texts.contains(QStringLiteral("Prompt:")));

    Answer enter{press(Qt::Key_Return), {}, {}, {}};
    AnswerWhenShown(enter);
    EXPECT_EQ(dialogs.AskText(QStringLiteral("T"), QStringLiteral("Prompt:"), QStringLiteral("New file")),
              QStringLiteral("New file"));

    Answer typed{[](QWidget* dialog) {
                     // Ctrl+A selects the preset "New file" first, so that "Mine" replaces it
                     // whatever the cursor or selection was at the start.
                     QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Mine"));
                     QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
                 },
                 {},
                 {},
                 {}};
    AnswerWhenShown(typed);
    EXPECT_EQ(dialogs.AskText(QStringLiteral("T"), QStringLiteral("Prompt:"), QStringLiteral("New file")),
              QStringLiteral("Mine"));

    // An emptied line is an answer of its own, not the same as Escape.
    Answer emptied{[](QWidget* dialog) {
                       QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
                       QTest::keyClick(dialog->focusWidget(), Qt::Key_Delete);
                       QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
                   },
                   {},
                   {},
                   {}};
    AnswerWhenShown(emptied);
    const QString none = dialogs.AskText(QStringLiteral("T"), QStringLiteral("Prompt:"), QStringLiteral("New file"));
    EXPECT_TRUE(none.isEmpty());
    // Empty but not null is what sets this answer apart from Escape.
    EXPECT_FALSE(none.isNull());

    Answer no{press(Qt::Key_Escape), {}, {}, {}};
    AnswerWhenShown(no);
    // The markup in the question has to turn up in a label of plain format, so a file name holding
    // tags is shown as it is.
    EXPECT_FALSE(dialogs.AskYesNo(QStringLiteral("Quillbox"), QStringLiteral("Delete \"<b>x</b>\"?")));
    EXPECT_EQ(no.title, QStringLiteral("Quillbox"));
    EXPECT_TRUE(no.plainTexts.contains(QStringLiteral("Delete \"<b>x</b>\"?")));

    Answer yes{press(Qt::Key_Return), {}, {}, {}};
    AnswerWhenShown(yes);
    EXPECT_TRUE(dialogs.AskYesNo(QStringLiteral("Quillbox"), QStringLiteral("Sure?")));

    Answer ok{press(Qt::Key_Return), {}, {}, {}};
    AnswerWhenShown(ok);
    dialogs.ShowMessage(QStringLiteral("Quillbox"), QStringLiteral("Couldn't create the file \"x\"!"));
    EXPECT_TRUE(ok.texts.contains(QStringLiteral("Couldn't create the file \"x\"!")));
}

// A window manager cuts a title that does not fit: each kind of dialog with a
// short text keeps its whole title, however long.
TEST(QtUserDialogs, EveryDialogIsWideEnoughForItsTitle)
{
    library::QtUserDialogs dialogs(nullptr);
    // Wrappers with one signature let a single loop run all three kinds; they drop the answers, as
    // only the size matters here. In a failure message kind 0 is AskText, 1 is AskYesNo and 2 is
    // ShowMessage.
    const std::function<void(const QString&)> kinds[] = {
        [&](const QString& title) { dialogs.AskText(title, QStringLiteral("Name:"), QStringLiteral("x")); },
        [&](const QString& title) { dialogs.AskYesNo(title, QStringLiteral("Sure?")); },
        [&](const QString& title) { dialogs.ShowMessage(title, QStringLiteral("Done.")); },
    };
    const QString titles[] = {QStringLiteral("Quillbox - New Source"), QStringLiteral("Quillbox - New Folder"),
                              QStringLiteral("Quillbox - a title far longer than any of the texts below it")};
    int kind = 0;
    for (const auto& ask : kinds) {
        for (const QString& title : titles) {
            Answer answer{[](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, {}, {}, {}};
            AnswerWhenShown(answer);
            ask(title);
            // A matching title also proves that the timer met this dialog; otherwise the widths
            // would still be 0 and the comparison below would pass on nothing.
            EXPECT_EQ(answer.title, title);
            // No dialog grows past its screen, whatever its title.
            EXPECT_GE(answer.width, std::min(answer.titleNeeds, answer.screenWidth))
                << "kind " << kind << ": " << title.toStdString();
        }
        ++kind;
    }
    // The title's own text is only a part of what the bar holds.
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    // The estimate has to exceed the bold text by more than 48: for a title 150 wide, 198 fails
    // and 199 passes.
    EXPECT_GT(library::TitleBarWidth(titles[0], nullptr), QFontMetrics(bold).horizontalAdvance(titles[0]) + 48);
}

} // namespace
