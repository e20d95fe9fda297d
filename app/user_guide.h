// The user guide, docs/user-guide.md built into the program, in a read-only
// window of its own: Help > Website opens it, with no network needed.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;
class QUrl;

class UserGuide final : public QDialog {
public:
    explicit UserGuide(QWidget* parent);

    // The guide's Markdown text as the program carries it.
    static QString Text();

    // The heading a link's fragment names, as GitHub names headings: lower
    // case, blanks as "-", every other character but letters, digits, "-"
    // and "_" left out. So the guide's links work on the web and here alike.
    static QString Anchor(const QString& heading);

    // Scrolls to the heading with that anchor; false when none has it.
    bool ShowSection(const QString& anchor);

    QTextBrowser& Browser() { return *browser_; }

private:
    void FollowLink(const QUrl& link);

    QTextBrowser* browser_;
};
