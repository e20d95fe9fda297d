// The library folder shown as a tree: one flat list of folders and entries, each with its full path.
#pragma once

#include <QIcon>
#include <QTreeView>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace library {
class LibraryModel;
class LibraryView;
} // namespace library

// Owns the tree control, its two icons and the path of every item. Paths are
// the file system's bytes; a folder's path ends with "/", and so does the root.
// The operations keep their fixed order below; other code reaches the control
// itself through Control() for its signals, colours and font.
class SourceTree {
public:
    // The control is a child of parent (or of whatever Qt moves it into) but
    // belongs to the tree, which deletes it first: parent must outlive the tree.
    SourceTree(int treeControl, QWidget* parent, const std::string& root);
    ~SourceTree();
    SourceTree(const SourceTree&) = delete;
    SourceTree& operator=(const SourceTree&) = delete;

    // The icon the desktop shows for files with this extension (no dot).
    QIcon GetExtensionIcon(const std::string& extension) const;
    // The icon for path: a folder icon for a folder, else its extension's icon.
    void GetPathIcon(const std::string& path, QIcon& field) const;
    // Appends the contents of folder (ending with "/") at level, depth first.
    void ScanFolder(const std::string& folder, int level);
    // Makes the control inside the parent given to the constructor and scans root.
    void Create(int treeControl, const std::string& root);
    std::string GetRootFolder() const;
    // The selected item's folder, ending with "/"; a folder item's own path.
    std::string GetSelectedFolder() const;
    std::string GetSelectedPath() const;
    // The selected item's path below the root folder.
    std::string GetSelectedRelativePath() const;
    // The selected entry's example file when it exists, else "".
    std::string GetSelectedExamplePath() const;
    // The example of the entry at index, as the tree pairs them; "" for a
    // folder, or when the file is not there.
    std::string ExamplePathAt(int index) const;
    // Scans the library again and selects the same position (not the same
    // path). Open folders stay open and the scroll position stays.
    void Refresh();
    // Frees the icons, the items and the control; the object is then empty.
    void Release();

    // nullptr once released.
    QTreeView* Control();
    // Position of the selected item in the flat list, -1 when none.
    int SelectedIndex() const;
    // Selects the item at index, scrolls it into view and opens the folders
    // above it; an index outside the list clears the selection.
    void SelectIndex(int index);
    int ItemCount() const;
    // Selects the item whose path is path, as SelectIndex does; false (the
    // selection cleared) when no item has it.
    bool SelectPath(const std::string& path);
    // The path of the item at index, "" outside the list.
    std::string PathAt(int index) const;
    // Refresh, but then selects the item whose path is path, as SelectPath
    // does; "" clears the selection.
    void RefreshSelecting(const std::string& path);
    // Where the selection goes when the selected item is gone: its next
    // sibling, else its previous one, else its folder; "" for the only item
    // at the top, or when nothing is selected.
    std::string SelectedNeighbourPath() const;
    // Marks the entries at these paths (with their lines, from 1) as included
    // by the IDE's current source; paths are matched as the file system
    // matches them. The marks stay through refreshes.
    void MarkIncluded(const std::vector<std::pair<std::string, int>>& includes);
    // The line of the IDE's source that includes path, 0 when none does.
    int IncludedLine(const std::string& path) const;

private:
    // Scans the library again, keeping the open folders and the scroll position.
    void Rescan();

    int TreeControl = 0;
    std::string RootFolder;
    QIcon FolderIcon;
    QIcon SourceIcon;

    QWidget* parent_ = nullptr;
    std::size_t scanSizeHint_ = 0;
    std::unique_ptr<library::LibraryModel> model_;
    std::unique_ptr<library::LibraryView> view_;
};
