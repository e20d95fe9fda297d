// The flat item list as a Qt tree model; parents and children are worked out once per scan.
#include "library/library_model.h"

#include "library/display_name.h"
#include "library/entry_description.h"
#include "library/include_path.h"

#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <iterator>
#include <utility>

namespace library {

// Serves a flat, depth-first item list to Qt views as a tree. Changes run between BeginChange and
// EndChange; when the outermost change ends, FinishItems derives parents, rows and a child table
// from the items' levels alone. An index carries its item's position in the list as internal id,
// so index, parent and rowCount are plain array lookups. Positions, and indexes with them, hold
// only until the next reset. Included lines lie beside the items, keyed by path, and affect only
// icons and tooltips.
LibraryModel::LibraryModel(QIcon folderIcon, QIcon sourceIcon)
    : folderIcon_(std::move(folderIcon)), sourceIcon_(std::move(sourceIcon))
{}

// Changes may nest: only the outermost one starts the model reset, so views see a single reset
// however many batches arrive.
void LibraryModel::BeginChange()
{
    if (changeDepth_++ == 0)
        beginResetModel();
}

// nameLength must not exceed the path without its folder separator, or the subtraction wraps. For
// the folder "Lib/Net/" with nameLength 3, end is 7 and nameStart 4, which picks out "Net".
LibraryItem MakeLibraryItem(std::string path, std::uint32_t nameLength, int level, bool isFolder)
{
    LibraryItem item;
    const std::size_t end = path.size() - (isFolder ? 1 : 0);
    item.nameLength = nameLength;
    item.nameStart = static_cast<std::uint32_t>(end - nameLength);
    item.path = std::move(path);
    item.level = level;
    item.isFolder = isFolder;
    return item;
}

// Call it inside a change: the new items have no parent, row or children until FinishItems runs.
// The first batch hands over its whole buffer; later ones are appended in the order given, which
// must continue the depth-first order.
void LibraryModel::AddItems(std::vector<LibraryItem>&& items)
{
    if (items_.empty()) {
        items_ = std::move(items);
        return;
    }
    items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

void LibraryModel::EndChange()
{
    // An EndChange without a BeginChange does nothing. The shape is finished before endResetModel
    // because views ask for rows as soon as the reset is announced.
    if (changeDepth_ > 0 && --changeDepth_ == 0) {
        FinishItems();
        endResetModel();
    }
}

// Inside an outer change this only empties the list; the reset then ends with the outer EndChange.
void LibraryModel::Clear()
{
    BeginChange();
    items_.clear();
    EndChange();
}

// Works out the shape in linear time. For A, A/x, A/y, B at levels 0, 1, 1, 0 the parents are -1,
// 0, 0, -1 and the rows 0, 0, 1, 1; A's children start at 2, and the child table becomes 0, 3, 1,
// 2.
void LibraryModel::FinishItems()
{
    const std::int32_t count = static_cast<std::int32_t>(items_.size());
    // The nearest earlier item one level up is the parent; keep the latest item of each level.
    std::vector<std::int32_t> latestAtLevel;
    // One slot more than there are items: the last one counts the top-level items, whose parent is
    // -1.
    std::vector<std::int32_t> childCounts(static_cast<std::size_t>(count) + 1, 0);
    const auto slotOf = [count](std::int32_t parent) { return static_cast<std::size_t>(parent < 0 ? count : parent); };
    for (std::int32_t i = 0; i < count; ++i) {
        LibraryItem& item = items_[static_cast<std::size_t>(i)];
        const auto level = static_cast<std::size_t>(item.level < 0 ? 0 : item.level);
        // An item with nothing recorded one level up becomes a top-level item.
        item.parent = (level > 0 && level - 1 < latestAtLevel.size()) ? latestAtLevel[level - 1] : -1;
        if (latestAtLevel.size() <= level)
            latestAtLevel.resize(level + 1, -1);
        latestAtLevel[level] = i;
        // The siblings counted so far are this item's row.
        item.row = childCounts[slotOf(item.parent)]++;
    }
    // Top-level children first, then each item's children in list order.
    rootCount_ = childCounts[static_cast<std::size_t>(count)];
    std::int32_t next = rootCount_;
    for (std::int32_t i = 0; i < count; ++i) {
        LibraryItem& item = items_[static_cast<std::size_t>(i)];
        item.childCount = childCounts[static_cast<std::size_t>(i)];
        item.firstChild = next;
        next += item.childCount;
    }
    // Each item is counted under exactly one parent, so next has reached the number of items here.
    childTable_.assign(static_cast<std::size_t>(next), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const LibraryItem& item = items_[static_cast<std::size_t>(i)];
        const std::int32_t first = item.parent < 0 ? 0 : items_[static_cast<std::size_t>(item.parent)].firstChild;
        childTable_[static_cast<std::size_t>(first + item.row)] = i;
    }
}

int LibraryModel::ItemIndex(const QModelIndex& index)
{
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

// A position outside the list, such as the parent -1 of a top-level item, gives the invalid index,
// which is Qt's way of naming the root.
QModelIndex LibraryModel::IndexOfItem(int item) const
{
    if (item < 0 || item >= ItemCount())
        return {};
    return createIndex(Item(item).row, 0, static_cast<quintptr>(item));
}

QString LibraryModel::DisplayName(int item) const
{
    const LibraryItem& it = Item(item);
    return library::DisplayName(std::string_view(it.path).substr(it.nameStart, it.nameLength));
}

QModelIndex LibraryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    std::int32_t first = 0;
    std::int32_t count = rootCount_;
    if (parent.isValid()) {
        const LibraryItem& p = Item(ItemIndex(parent));
        first = p.firstChild;
        count = p.childCount;
    }
    if (row >= count)
        return {};
    const std::int32_t item = childTable_[static_cast<std::size_t>(first + row)];
    return createIndex(row, 0, static_cast<quintptr>(item));
}

QModelIndex LibraryModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOfItem(Item(ItemIndex(child)).parent);
}

int LibraryModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rootCount_;
    // By Qt's convention only column 0 has children.
    if (parent.column() != 0)
        return 0;
    return Item(ItemIndex(parent)).childCount;
}

int LibraryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool LibraryModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

namespace {

const QString kDeeperLeftOut = QStringLiteral(" (deeper levels left out)");
const QString kDeeperLeftOutWhy =
    QStringLiteral("The folders and entries below this folder are left out: their paths are longer than the system "
                   "allows.");

} // namespace

QVariant LibraryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int item = ItemIndex(index);
    switch (role) {
    case Qt::DisplayRole: return Item(item).deeperLeftOut ? DisplayName(item) + kDeeperLeftOut : DisplayName(item);
    case Qt::DecorationRole: {
        // The tick replaces the source icon for included entries; folders skip the lookup.
        if (!Item(item).isFolder && IncludedLine(Item(item).path) > 0)
            return IncludedIcon();
        const QIcon& icon = Item(item).isFolder ? folderIcon_ : sourceIcon_;
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::ToolTipRole:
        if (Item(item).deeperLeftOut)
            return kDeeperLeftOutWhy;
        return Item(item).isFolder ? QVariant() : ToolTip(Item(item).path);
    default: return {};
    }
}

void LibraryModel::SetIncludedLines(std::unordered_map<std::string, int> lines)
{
    // Only icons and tooltips change: the views paint again, nothing moves.
    Q_EMIT layoutAboutToBeChanged();
    includedLines_ = std::move(lines);
    Q_EMIT layoutChanged();
}

int LibraryModel::IncludedLine(const std::string& path) const
{
    // Views ask for icons while painting, so the cost of building a PathKey is spared when nothing
    // is included.
    if (includedLines_.empty())
        return 0;
    const auto found = includedLines_.find(PathKey(path));
    return found == includedLines_.end() ? 0 : found->second;
}

// The entry's description, read when asked for: a tooltip is asked for once
// per hover, and a library's thousands of descriptions are never all needed.
QVariant LibraryModel::ToolTip(const std::string& path) const
{
    QString tip;
    if (const int line = IncludedLine(path); line > 0)
        tip = QStringLiteral("Included at line ") + QString::number(line);
    const std::string description = DescriptionOfFile(path);
    if (!description.empty()) {
        if (!tip.isEmpty())
            tip += QStringLiteral("\n\n");
        tip += QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
    }
    return tip.isEmpty() ? QVariant() : QVariant(tip);
}

// The source icon with a round tick in its lower right corner.
QVariant LibraryModel::IncludedIcon() const
{
    // Drawn once and kept, as the source icon stays the same after construction.
    if (includedIcon_.isNull()) {
        constexpr int kSize = 32;
        QPixmap picture = sourceIcon_.isNull() ? QPixmap(kSize, kSize) : sourceIcon_.pixmap(kSize, kSize);
        // A new QPixmap starts with undefined content, so it is cleared before painting.
        if (sourceIcon_.isNull())
            picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF badge(kSize * 0.45, kSize * 0.45, kSize * 0.55, kSize * 0.55);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(0x2e, 0x9e, 0x44));
        // Drawn one pixel inside the badge, so that the outline, two pixels wide, is not cut off
        // at the picture's edge.
        painter.drawEllipse(badge.adjusted(1, 1, -1, -1));
        QPainterPath tick;
        tick.moveTo(badge.left() + badge.width() * 0.28, badge.top() + badge.height() * 0.52);
        tick.lineTo(badge.left() + badge.width() * 0.45, badge.top() + badge.height() * 0.70);
        tick.lineTo(badge.left() + badge.width() * 0.74, badge.top() + badge.height() * 0.34);
        // Without this the open tick path would be filled as a closed shape.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
        painter.end();
        includedIcon_ = QIcon(picture);
    }
    return includedIcon_;
}

namespace {

const QString kItemFormat = QStringLiteral("application/x-quillbox-tree-item");

} // namespace

Qt::ItemFlags LibraryModel::flags(const QModelIndex& index) const
{
    // The root takes drops too: what is dropped beside the top-level items goes there.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    return Item(ItemIndex(index)).isFolder ? flags | Qt::ItemIsDropEnabled : flags;
}

QStringList LibraryModel::mimeTypes() const
{
    return {kItemFormat};
}

QMimeData* LibraryModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The position is written as decimal text and means something only while the list stays
    // unchanged.
    data->setData(kItemFormat, QByteArray::number(ItemIndex(indexes.front())));
    return data;
}

Qt::DropActions LibraryModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions LibraryModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

} // namespace library
