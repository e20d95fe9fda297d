// A desktop for the paste that records each step and answers as it is told:
// the outcomes a real X server will not produce on demand.
#pragma once

#include "ide/paste_backend.h"

#include <string>
#include <vector>

class RecordingPasteBackend final : public PasteBackend {
public:
    // How the desktop behaves.
    std::uint32_t ide = 42;      // the window the tool handle resolves to
    bool clipboardTakes = true;  // SetClipboardText makes the text the clipboard's
    bool ideComesForward = true; // ActivateWindow makes the IDE active
    bool keysGo = true;          // SendKeyEvents succeeds
    bool keysStayDown = false;   // KeyIsDown reads down for ever
    bool ideFetches = true;      // the IDE fetches the text once the keys are sent
    bool clipboardKnown = true;  // the user's text can be read whole

    QString clipboard = QStringLiteral("the user's text");
    // Each step once, however often it was retried in a row.
    std::vector<std::string> steps;

    std::uint32_t ResolveToolWindow(std::int64_t) override { return ide; }
    QString ClipboardText() override { return clipboard; }
    bool ReadClipboardText(QString& text) override
    {
        text = clipboardKnown ? clipboard : QString();
        return clipboardKnown;
    }
    bool SetClipboardText(const QString& text) override
    {
        Note("set " + text.toStdString());
        if (clipboardTakes)
            clipboard = text;
        fetches_ = 0;
        return clipboardTakes;
    }
    int ClipboardFetchCount() override { return fetches_; }
    std::uint32_t ActiveWindow() override { return active_; }
    std::uint32_t TopLevelWindowOf(std::uint32_t window) override { return window; }
    bool ActivateWindow(std::uint32_t window) override
    {
        Note("activate");
        if (ideComesForward)
            active_ = window;
        return true;
    }
    bool SendKeyEvents(std::span<const platform::KeyEvent> events) override
    {
        Note(events.size() == 4 && events[0].key == platform::Key::Control && events[1].key == platform::Key::V
                     && events[0].down && events[1].down && !events[2].down && !events[3].down
                 ? "ctrl+v"
                 : "other keys");
        if (keysGo && ideFetches)
            ++fetches_;
        return keysGo;
    }
    bool KeyIsDown(platform::Key) override { return keysStayDown; }
    void Wait(int milliseconds) override { now_ += milliseconds; }
    std::int64_t NowMs() override { return now_; }

private:
    void Note(const std::string& step)
    {
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
    }

    std::uint32_t active_ = 7;
    int fetches_ = 0;
    std::int64_t now_ = 0;
};
