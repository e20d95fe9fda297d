// The program's dialogs on Qt: an input dialog and icon-less message boxes.
#include "library/user_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>

#include <algorithm>

namespace library {

namespace {

// Qt sizes a dialog by its contents (a message box allows its title 50
// pixels more), and the window manager then cuts the title short:
// "Quillbo... Source". The dialog's buttons get the width instead, so that
// its own layout keeps it whatever it does on the way.
class TitleWidthKeeper final : public QObject {
public:
    explicit TitleWidthKeeper(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A dialog is polished as it is first shown, when its layout exists
        // and before it takes its size.
        if (event->type() == QEvent::Polish) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
                const QMargins margins = dialog->layout() != nullptr ? dialog->layout()->contentsMargins() : QMargins();
                buttons->setMinimumWidth(TitleBarWidth(dialog->windowTitle(), dialog) - margins.left()
                                         - margins.right());
            }
        }
        return false;
    }
};

} // namespace

int TitleBarWidth(const QString& title, const QWidget* dialog)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QStyle* style = dialog != nullptr ? dialog->style() : QApplication::style();
    // The icon and each button are about as wide as the bar is high.
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
    const int gaps = 6 * style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, dialog);
    return QFontMetrics(font).horizontalAdvance(title) + 4 * bar + std::max(gaps, 24);
}

QString QtUserDialogs::AskText(const QString& title, const QString& prompt, const QString& defaultText)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(defaultText);
    new TitleWidthKeeper(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QString text = dialog.textValue();
    if (!accepted)
        return QString();
    // An emptied line that was accepted is an answer, told apart from Escape.
    return text.isNull() ? QString::fromLatin1("") : text;
}

bool QtUserDialogs::AskYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    new TitleWidthKeeper(&box);
    // Paths may hold "<" or "&"; they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::ShowMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    new TitleWidthKeeper(&box);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace library
