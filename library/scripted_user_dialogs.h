// Dialogs answered from a script and recorded, for tests that drive the library operations.
#pragma once

#include "library/user_dialogs.h"

#include <deque>
#include <vector>

namespace library {

class ScriptedUserDialogs final : public UserDialogs {
public:
    enum class Kind { Text, YesNo, Message };
    struct Shown {
        Kind kind;
        QString title;
        QString text;        // the prompt for Kind::Text
        QString defaultText; // Kind::Text only
    };

    // Answers in the order the dialogs come; a dialog with no answer left
    // gets a null text or No, as if the user had pressed Escape, and so does
    // AnswerText(QString()). QStringLiteral("") is an emptied line.
    void AnswerText(const QString& text) { texts_.push_back(text); }
    void AnswerYesNo(bool yes) { answers_.push_back(yes); }

    const std::vector<Shown>& ShownDialogs() const { return shown_; }
    void Forget() { shown_.clear(); }

    QString AskText(const QString& title, const QString& prompt, const QString& defaultText) override
    {
        shown_.push_back({Kind::Text, title, prompt, defaultText});
        if (texts_.empty())
            return {};
        QString text = texts_.front();
        texts_.pop_front();
        return text;
    }

    bool AskYesNo(const QString& title, const QString& text) override
    {
        shown_.push_back({Kind::YesNo, title, text, {}});
        if (answers_.empty())
            return false;
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

    void ShowMessage(const QString& title, const QString& text) override
    {
        shown_.push_back({Kind::Message, title, text, {}});
    }

private:
    std::deque<QString> texts_;
    std::deque<bool> answers_;
    std::vector<Shown> shown_;
};

} // namespace library
