// Loading and saving the splitter, tab, double-click action and tree selection, and the remembered library.
#include "settings/tool_settings.h"

#include "settings/app_data_folder.h"
#include "settings/preference_file.h"

namespace {

constexpr const char* kLibraryFolderKey = "LibraryFolder";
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
    host.SelectTreeIndex(file.ReadInteger("TreeListGadgetState", -1));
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
    file.WriteInteger("TreeListGadgetState", host.SelectedTreeIndex());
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
