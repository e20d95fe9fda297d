// Quillbox's main window: the tree, the two previews, the splitter, both menus, and their layout.
#pragma once

#include "settings/tool_settings.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <string>

class CodeViewer;
class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class SourceTree;

enum class WindowMode { Tool, StandAlone };

class MainWindow final : public QMainWindow, public ToolSettingsHost {
    Q_OBJECT
public:
    MainWindow(WindowMode mode, const std::string& libraryFolder);
    ~MainWindow() override;

    WindowMode Mode() const { return mode_; }
    SourceTree& Tree() { return *tree_; }
    CodeViewer* SourceView() { return sourceView_.get(); }
    CodeViewer* ExampleView() { return exampleView_.get(); }
    QTabWidget* TabPanel() { return tabPanel_; }
    QSplitter* Splitter() { return splitter_; }
    QMenu* EntryMenu() { return entryMenu_; }
    QAction* MenuItem(int id) const;

    // Sizes the splitter to the client area and both views to the tab page.
    void LayOutMainWindow();
    // Shows the menu bar while the pointer rests in the client area's top-left
    // corner; a bar shown by a key stays while the keyboard is in it.
    void UpdateMenuBar();
    // Shows the menu bar with its first item marked and gives it the keyboard (F10, Alt).
    void GiveMenuBarTheKeyboard();
    // Gives the keyboard back from the menu bar to where it was.
    void TakeKeyboardFromMenuBar();
    // The menu bar has the keyboard: its keyboard mode, or one of its menus open.
    bool MenuBarHasKeyboard() const;
    // Lays the window exactly over the IDE's current editor, or warns when
    // Quillbox was not started as a tool.
    void PlaceOverIdeEditor();
    // That warning, for a start that has more to say in the same box.
    static QString NotAToolText();
    // Lays the window exactly over a screen rectangle in device pixels, as
    // the IDE's editor is measured, at any scale and on whichever screen
    // holds it; even over one smaller than the minimum size, which then
    // grows back as the window does.
    void CoverScreenRect(const QRect& rect);
    // Puts the window back on the device pixels it covers: showing it lays
    // it on Qt's rounded geometry again.
    void KeepCoveredRect();
    // Loads both previews from the tree's selection.
    void LoadPreviews();

    // ToolSettingsHost
    int MainWindowInnerWidth() const override;
    int SplitterPosition() const override;
    void SetSplitterPosition(int position) override;
    int ActiveTab() const override;
    void SetActiveTab(int index) override;
    int DoubleclickItemCount() const override;
    bool DoubleclickItemChecked(int value) const override;
    void CheckDoubleclickItem(int value) override;
    int SelectedTreeIndex() const override;
    void SelectTreeIndex(int index) override;
    std::string TreeLibraryFolder() const override;
    std::string SelectedTreeItem() const override;
    bool SelectTreeItem(const std::string& relativePath) override;
    bool IncludePathsRelative() const override;
    void SetIncludePathsRelative(bool relative) override;

    // The client area: the window below the menu bar, when the bar is shown.
    QWidget* ClientArea() const { return client_; }
    bool MenuBarShown() const { return menuBarShown_; }

Q_SIGNALS:
    void MenuChosen(int item);
    // The window was asked to close; it stays open itself.
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateTabPanel();
    void CreateSplitter();
    void CreateMainMenu();
    void CreateEntryMenu();
    QAction* AddItem(QMenu* menu, int id, const char* caption, int shellIcon, const char* iconName, int fallbackIcon);

    WindowMode mode_;
    QWidget* client_ = nullptr;
    std::unique_ptr<SourceTree> tree_;
    QTabWidget* tabPanel_ = nullptr;
    std::unique_ptr<CodeViewer> sourceView_;
    std::unique_ptr<CodeViewer> exampleView_;
    QSplitter* splitter_ = nullptr;
    QMenuBar* mainMenu_ = nullptr;
    QMenu* entryMenu_ = nullptr;
    std::map<int, QAction*> items_;
    bool menuBarShown_ = false;
    bool shownByKey_ = false;
    QPointer<QWidget> keyboardFocus_; // where the keyboard was before the bar took it
    // What CoverScreenRect was given, in device pixels, and its screen's ratio.
    QRect coveredRect_;
    qreal coveredRatio_ = 1.0;
};
