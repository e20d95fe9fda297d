// Loading and saving the splitter, tab, double-click action and tree selection, and the remembered library.
#include "settings/tool_settings.h"

#include "settings/app_data_folder.h"
#include "settings/preference_file.h"

namespace {

constexpr const char* kLibraryFolderKey = "LibraryFolder";
// The row alone, as the IDE's own tools and older Quillboxes read it; the
// library and the item beside it say which entry the row was.
constexpr const char* kTreeRowKey = "TreeListGadgetState";
constexpr const char* kTreeLibraryKey = "TreeListGadgetLibrary";
constexpr const char* kTreeItemKey = "TreeListGadgetItem";
// No value holds a line break, so this one says that the key is not there.
const QString kAbsent = QStringLiteral("\n");

void RestoreTreeSelection(PreferenceFile& file, ToolSettingsHost& host)
{
    const int row = file.ReadInteger(kTreeRowKey, -1);
    const QString library = file.ReadText(kTreeLibraryKey, kAbsent);
    if (library == kAbsent) {
        // Saved before the library was kept beside the row: the row, as then.
        host.SelectTreeIndex(row);
        return;
    }
    // The row of another library would select an unrelated entry.
    if (library.toStdString() != host.TreeLibraryFolder()) {
        host.SelectTreeIndex(-1);
        return;
    }
    host.SelectTreeIndex(row);
    const QString item = file.ReadText(kTreeItemKey, kAbsent);
    if (item == kAbsent || item.toStdString() == host.SelectedTreeItem())
        return;
    // The tree has changed since: the same entry, wherever it now stands,
    // and none when it is gone.
    host.SelectTreeItem(item.toStdString());
}

void SaveTreeSelection(PreferenceFile& file, const ToolSettingsHost& host)
{
    file.WriteInteger(kTreeRowKey, host.SelectedTreeIndex());
    const std::string library = host.TreeLibraryFolder();
    // A path the file cannot hold leaves the row alone, read as an old file's.
    if (library.empty() || !file.WriteText(kTreeLibraryKey, library))
        return;
    const std::string item = host.SelectedTreeItem();
    if (!item.empty())
        file.WriteText(kTreeItemKey, item);
}
constexpr const char* kIncludePathsKey = "IncludePaths";

} // namespace

void LoadToolSettings(ToolSettingsHost& host)
{
    PreferenceFile file;
    file.OpenPreferenceFile(ToolSettingsPath());
    host.SetSplitterPosition(file.ReadInteger("SplitterGadget", host.MainWindowInnerWidth() / 2));
    host.SetActiveTab(file.ReadInteger("PanelGadgetState", 0));
    const int action = file.ReadInteger("OnDoubleclick", 0);
    // Any other value leaves the menu as built, with no item checked.
    if (action >= 0 && action < host.DoubleclickItemCount())
        host.CheckDoubleclickItem(action);
    RestoreTreeSelection(file, host);
    host.SetIncludePathsRelative(file.ReadInteger(kIncludePathsKey, 0) == 1);
    file.ClosePreferenceFile();
}

void SaveToolSettings(const ToolSettingsHost& host)
{
    const int splitter = host.SplitterPosition();
    // The save writes the file anew: the library chosen at an earlier start
    // goes into it again.
    const std::string library = RememberedLibraryFolder();
    PreferenceFile file;
    if (!file.CreatePreferenceFile(ToolSettingsPathForSaving()))
        return;
    // A pane dragged shut is not kept, so the next start opens it at half width.
    if (splitter > 0)
        file.WriteInteger("SplitterGadget", splitter);
    file.WriteInteger("PanelGadgetState", host.ActiveTab());
    for (int action = 0; action < host.DoubleclickItemCount(); ++action) {
        if (host.DoubleclickItemChecked(action)) {
            file.WriteInteger("OnDoubleclick", action);
            break;
        }
    }
    file.WriteInteger(kIncludePathsKey, host.IncludePathsRelative() ? 1 : 0);
    SaveTreeSelection(file, host);
    if (!library.empty())
        file.WriteText(kLibraryFolderKey, library);
    file.ClosePreferenceFile();
}

std::string RememberedLibraryFolder()
{
    PreferenceFile file;
    file.OpenPreferenceFile(ToolSettingsPath());
    return file.ReadText(kLibraryFolderKey, QString()).toStdString();
}

bool RememberLibraryFolder(const std::string& folder)
{
    PreferenceFile file;
    if (folder.empty() || !file.UpdatePreferenceFile(ToolSettingsPathForSaving())
        || !file.WriteText(kLibraryFolderKey, folder))
        return false;
    file.ClosePreferenceFile();
    return true;
}
