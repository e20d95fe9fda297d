// The user guide's window: Qt's Markdown reader in a QTextBrowser.
#include "app/user_guide.h"

#include "platform/shell.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

UserGuide::UserGuide(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Quillbox - User Guide"));
    browser_->setAccessibleName(QStringLiteral("User Guide"));
    browser_->setReadOnly(true);
    // Qt's Markdown reader names no heading, so a link within the guide is
    // followed here; one that leaves it goes to the desktop.
    browser_->setOpenLinks(false);
    browser_->setMarkdown(Text());
    connect(browser_, &QTextBrowser::anchorClicked, this, &UserGuide::FollowLink);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    const QFontMetrics metrics(browser_->font());
    resize(metrics.horizontalAdvance(QLatin1Char('x')) * 110, metrics.height() * 48);
}

QString UserGuide::Text()
{
    QFile guide(QStringLiteral(":/docs/user-guide.md"));
    if (!guide.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(guide.readAll());
}

QString UserGuide::Anchor(const QString& heading)
{
    QString anchor;
    for (const QChar c : heading.toLower()) {
        if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
        else if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
    }
    return anchor;
}

bool UserGuide::ShowSection(const QString& anchor)
{
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || Anchor(block.text()) != anchor)
            continue;
        // The heading at the top of the view, not merely somewhere in it.
        QTextCursor cursor(block);
        browser_->setTextCursor(cursor);
        browser_->verticalScrollBar()->setValue(browser_->verticalScrollBar()->maximum());
        browser_->ensureCursorVisible();
        return true;
    }
    return false;
}

void UserGuide::FollowLink(const QUrl& link)
{
    if (link.isRelative() && link.path().isEmpty()) {
        ShowSection(link.fragment());
        return;
    }
    platform::OpenWithDesktop(link.toString(QUrl::FullyEncoded).toStdString());
}
