// The program's dialogs on Qt: an input dialog and icon-less message boxes.
#include "library/user_dialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace library {

QString QtUserDialogs::AskText(const QString& title, const QString& prompt, const QString& defaultText)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, defaultText, &accepted);
    if (!accepted)
        return QString();
    // An emptied line that was accepted is an answer, told apart from Escape.
    return text.isNull() ? QString::fromLatin1("") : text;
}

bool QtUserDialogs::AskYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    // Paths may hold "<" or "&"; they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::ShowMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace library
