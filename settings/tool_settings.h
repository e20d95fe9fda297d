// The four pieces of window state kept from one run to the next in the tool's settings file.
#pragma once

// What the settings need from the main window; the window implements it, tests fake it.
class ToolSettingsHost {
public:
    virtual ~ToolSettingsHost() = default;
    virtual int MainWindowInnerWidth() const = 0;
    virtual int SplitterPosition() const = 0;
    virtual void SetSplitterPosition(int) = 0;
    virtual int ActiveTab() const = 0;
    virtual void SetActiveTab(int) = 0;
    // How many "On Doubleclick" items there are; value 0 .. count - 1 stands
    // for each of them, in menu order.
    virtual int DoubleclickItemCount() const = 0;
    virtual bool DoubleclickItemChecked(int value) const = 0;
    // Checks that item and unchecks the others.
    virtual void CheckDoubleclickItem(int value) = 0;
    virtual int SelectedTreeIndex() const = 0;
    virtual void SelectTreeIndex(int) = 0;
};

// Restores the saved state at start-up; a missing or unreadable file gives the defaults.
void LoadToolSettings(ToolSettingsHost& host);

// Saves the state; when the file cannot be written the state is lost silently.
void SaveToolSettings(const ToolSettingsHost& host);
