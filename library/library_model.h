// The tree's items as one flat list in scan order, served to a QTreeView as a tree.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace library {

struct LibraryItem {
    std::string path;            // EntryPath: a folder's ends with "/"
    std::uint32_t nameStart = 0; // the shown name is path[nameStart, nameStart + nameLength)
    std::uint32_t nameLength = 0;
    std::int32_t level = 0;
    bool isFolder = false;
    // A folder whose path is too long for the platform to list: what lies
    // below it is left out, and the tree says so.
    bool deeperLeftOut = false;
    // An entry's example where it is not spelled as ExampleFileOf spells it
    // ("_example" on a file system that tells case apart); "" otherwise.
    std::string oddExample;
    // Filled by FinishItems: the tree shape, so that every model call is O(1).
    std::int32_t parent = -1;
    std::int32_t row = 0;
    std::int32_t firstChild = 0; // into the child table
    std::int32_t childCount = 0;
};

// An item of the list before the tree shape is worked out.
LibraryItem MakeLibraryItem(std::string path, std::uint32_t nameLength, int level, bool isFolder);

class LibraryModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    LibraryModel(QIcon folderIcon, QIcon sourceIcon);

    // Changing the list: BeginChange, any number of AddItems, EndChange.
    void BeginChange();
    void AddItems(std::vector<LibraryItem>&& items);
    void EndChange();
    void Clear();

    int ItemCount() const { return static_cast<int>(items_.size()); }
    const LibraryItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
    // -1 for an invalid index.
    static int ItemIndex(const QModelIndex& index);
    QModelIndex IndexOfItem(int item) const;
    QString DisplayName(int item) const;

    // The entries the IDE's current source includes, by PathKey of their
    // path, each with its line (from 1); they show an emblem and say so.
    void SetIncludedLines(std::unordered_map<std::string, int> lines);
    // The line that includes path, 0 when none does.
    int IncludedLine(const std::string& path) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Items are dragged within the tree only; a drag carries the item's position.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    void FinishItems();
    QVariant ToolTip(const std::string& path) const;
    QVariant IncludedIcon() const;
    // Children of item i are childTable_[firstChild .. firstChild + childCount);
    // the top-level items come first, rootCount_ of them.
    std::vector<LibraryItem> items_;
    std::vector<std::int32_t> childTable_;
    std::int32_t rootCount_ = 0;
    int changeDepth_ = 0;
    QIcon folderIcon_;
    QIcon sourceIcon_;
    std::unordered_map<std::string, int> includedLines_;
    mutable QIcon includedIcon_; // made on first use
};

} // namespace library
