// The user guide's window: the guide built in, its links followed inside it.
#include "app/user_guide.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

TEST(UserGuide, AnchorsAreNamedAsOnTheWeb)
{
    const struct {
        const char* heading;
        const char* anchor;
    } rows[] = {
        {"Setting up the IDE tool", "setting-up-the-ide-tool"},
        {"Options > Include Paths", "options--include-paths"},
        {"Keys, and the pop-up menu", "keys-and-the-pop-up-menu"},
        {"Quillbox.ini and the IDE's preferences", "quillboxini-and-the-ides-preferences"},
        {"New_Source from Selection", "new_source-from-selection"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UserGuide::Anchor(QString::fromUtf8(row.heading)), QString::fromUtf8(row.anchor)) << row.heading;
}

// Every link of the guide names one of its own headings: a link that leaves
// the guide would need a network, and a wrong one goes nowhere.
TEST(UserGuide, EveryLinkLeadsToAHeadingAtTheTop)
{
    UserGuide guide(nullptr);
    guide.resize(600, 300);
    guide.show();
    const QString text = UserGuide::Text();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(guide.Browser().document()->toMarkdown().isEmpty(), false);

    const QRegularExpression link(QStringLiteral(R"(\]\(([^)\s]*)\))"));
    int links = 0;
    for (const QRegularExpressionMatch& match : link.globalMatch(text)) {
        const QString target = match.captured(1);
        SCOPED_TRACE(target.toStdString());
        ++links;
        ASSERT_TRUE(target.startsWith(QLatin1Char('#')));
        guide.Browser().verticalScrollBar()->setValue(0);
        emit guide.Browser().anchorClicked(QUrl(target));
        // The heading's block now starts at the top of the view (or the view
        // is scrolled as far as it goes).
        const QTextBlock block = guide.Browser().textCursor().block();
        EXPECT_NE(block.blockFormat().headingLevel(), 0);
        EXPECT_EQ(UserGuide::Anchor(block.text()), target.mid(1));
        const QScrollBar* bar = guide.Browser().verticalScrollBar();
        const int top = guide.Browser().cursorRect().top();
        EXPECT_TRUE(top < guide.Browser().fontMetrics().height() * 2 || bar->value() == bar->maximum()) << top;
    }
    EXPECT_GT(links, 0);
    EXPECT_FALSE(guide.ShowSection(QStringLiteral("no-such-heading")));
}
