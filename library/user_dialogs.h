// The questions the library operations ask the user, behind one small interface.
#pragma once

#include <QString>

class QWidget;

namespace library {

// Every dialog is modal and shows no icon.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A one-line input with an editable default; OK or Enter gives the text
    // (an emptied line gives "", empty but not null), Escape or closing the
    // dialog gives a null text.
    virtual QString AskText(const QString& title, const QString& prompt, const QString& defaultText) = 0;
    // Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const QString& title, const QString& text) = 0;
    // An OK button.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
};

// How wide a dialog must be for the window manager to show its whole title:
// the title in the window title font, bold as most themes draw it, beside
// the window's icon and its three buttons.
int TitleBarWidth(const QString& title, const QWidget* dialog);

// The program's dialogs: QInputDialog and QMessageBox over parent, each at
// least TitleBarWidth wide.
class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}
    QString AskText(const QString& title, const QString& prompt, const QString& defaultText) override;
    bool AskYesNo(const QString& title, const QString& text) override;
    void ShowMessage(const QString& title, const QString& text) override;

private:
    QWidget* parent_;
};

} // namespace library
