// What assistive tools read of a preview, through Qt's accessibility interface as its bridge asks.
#include "highlight/highlighter.h"
#include "viewer/code_viewer.h"
#include "tests/viewer/viewer_fixture.h"

#include <Qsci/qsciscintillabase.h>

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class PreviewAccessibilityTest : public viewer_test::ViewerFixture {};

// Offsets count UTF-16 code units, as QString and Qt's own text widgets do:
// "é" is one, the emoji two, while the document holds them as 2 and 4 bytes.
TEST_F(PreviewAccessibilityTest, EveryRangeGivesWhatTheTextHoldsOfIt)
{
    QWidget window;
    const auto viewer = NewCodeViewer(Highlighter::AnyViewId, &window, 0, 0, 400, 300);
    ASSERT_TRUE(viewer->LoadFile(WriteSource("case.pb", "\xEF\xBB\xBF; caf\xC3\xA9 \xF0\x9F\x98\x80\nx = 1\n")));
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(Highlighter::ViewControl(viewer->ViewId));
    ASSERT_NE(preview, nullptr);
    QAccessibleTextInterface* text = preview->textInterface();
    ASSERT_NE(text, nullptr);
    // The preview shows the IDE's line ends.
    const QString whole = QString::fromUtf8("; caf\xC3\xA9 \xF0\x9F\x98\x80\r\nx = 1\r\n");
    const int count = static_cast<int>(whole.size());
    ASSERT_EQ(text->characterCount(), count);
    EXPECT_TRUE(preview->state().readOnly);

    const struct {
        int start, end;
        QString expected;
    } rows[] = {
        {0, count, whole},
        {2, 6, QStringLiteral("caf\u00E9")},
        {7, 9, whole.mid(7, 2)},
        {8, 14, whole.mid(7, 7)}, // inside the emoji: from its start
        {12, count, whole.mid(12)},
        {9, 8, QString()},
        {count - 3, count + 100, QStringLiteral("1\r\n")},
        {count, count + 5, QString()},
        {count + 10, count + 20, QString()},
        {-5, 3, QStringLiteral("; c")},
        {5, 2, QString()},
        {count, 0, QString()},
        {2, -1, QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text->text(row.start, row.end), row.expected) << row.start << ".." << row.end;

    // The selection and the caret speak the same offsets, however far out they are asked.
    int start = -1, end = -1;
    text->setSelection(0, 12, count);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, count);
    text->setSelection(0, 5, 9);
    text->selection(0, &start, &end);
    EXPECT_EQ(text->selectionCount(), 1);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(text->text(start, end), whole.mid(5, 4));
    text->setCursorPosition(count + 50);
    EXPECT_EQ(text->cursorPosition(), count);
    text->setCursorPosition(-3);
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(text->selectionCount(), 0);
    for (int offset : {-1, count, count + 1, 1 << 30}) {
        EXPECT_TRUE(text->characterRect(offset).isNull()) << offset;
        int from = 0, to = 0;
        EXPECT_TRUE(whole.contains(text->textAtOffset(offset, QAccessible::WordBoundary, &from, &to))) << offset;
    }
}

} // namespace
