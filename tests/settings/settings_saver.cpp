// A small program that saves the tool settings over and over, for tests that kill it in the middle of a save.
#include "settings/tool_settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Each save writes values that all derive from one counter, so that a reader
// can tell a complete file of one save from a mix or a cut-off one.
class CountingHost : public ToolSettingsHost {
public:
    int count = 1;

    int MainWindowInnerWidth() const override { return 800; }
    int SplitterPosition() const override { return count; }
    void SetSplitterPosition(int) override {}
    int ActiveTab() const override { return count % 2; }
    void SetActiveTab(int) override {}
    int DoubleclickItemCount() const override { return 6; }
    bool DoubleclickItemChecked(int value) const override { return value == count % 4; }
    void CheckDoubleclickItem(int) override {}
    int SelectedTreeIndex() const override { return count; }
    void SelectTreeIndex(int) override {}
    std::string TreeLibraryFolder() const override { return {}; }
    std::string SelectedTreeItem() const override { return {}; }
    bool SelectTreeItem(const std::string&) override { return false; }
    bool IncludePathsRelative() const override { return false; }
    void SetIncludePathsRelative(bool) override {}
};

} // namespace

// Usage: settings-saver [SAVES]; saves SAVES times (default: until killed)
// below $HOME and prints "saved" after the first save.
int main(int argc, char** argv)
{
    const long saves = argc > 1 ? std::atol(argv[1]) : -1;
    CountingHost host;
    for (long i = 0; saves < 0 || i < saves; ++i) {
        SaveToolSettings(host);
        if (i == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
        ++host.count;
    }
    return 0;
}
