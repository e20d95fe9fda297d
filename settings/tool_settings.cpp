// Loading and saving the splitter, tab, double-click action and tree selection.
#include "settings/tool_settings.h"

#include "settings/app_data_folder.h"
#include "settings/preference_file.h"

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
    file.ClosePreferenceFile();
}

void SaveToolSettings(const ToolSettingsHost& host)
{
    const int splitter = host.SplitterPosition();
    PreferenceFile file;
    if (!file.CreatePreferenceFile(ToolSettingsPath()))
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
    file.WriteInteger("TreeListGadgetState", host.SelectedTreeIndex());
    file.ClosePreferenceFile();
}
