// The window state kept from one run to the next in the tool's settings file, and the library chosen in Quillbox.
#pragma once

#include <string>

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
    // The library the tree shows, as the tree names it ("" for none).
    virtual std::string TreeLibraryFolder() const = 0;
    // The selected item's path below the library, "" when none is selected.
    virtual std::string SelectedTreeItem() const = 0;
    // Selects the item with that path below the library; false, and nothing
    // selected, when there is none.
    virtual bool SelectTreeItem(const std::string& relativePath) = 0;
    // Options > "Include Paths": relative to the IDE's source, or absolute.
    virtual bool IncludePathsRelative() const = 0;
    virtual void SetIncludePathsRelative(bool) = 0;
};

// Restores the saved state at start-up; a missing or unreadable file gives
// the defaults. The tree's selection is restored only for the library it was
// saved in, and follows the selected item when the tree has changed since.
void LoadToolSettings(ToolSettingsHost& host);

// Saves the state, keeping the remembered library; when the file cannot be
// written the state is lost silently.
void SaveToolSettings(const ToolSettingsHost& host);

// The library folder chosen in Quillbox for starts that name none, "" when none is kept.
std::string RememberedLibraryFolder();

// Keeps folder as that library at once, the rest of the file as it is. False
// when the settings folder cannot be written to, or the path cannot be kept
// in the file (a line break, or blanks at either end).
bool RememberLibraryFolder(const std::string& folder);
