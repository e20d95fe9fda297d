// Tree view set-up and the dotted lines that join each item to its parent and siblings.
#include "library/library_view.h"

#include "library/library_model.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

namespace library {
namespace {

bool HasNextSibling(const QModelIndex& index)
{
    return index.row() + 1 < index.model()->rowCount(index.parent());
}

} // namespace

LibraryView::LibraryView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAnimated(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // The selection stays as visible when the focus is elsewhere (in a preview).
    QPalette colours = palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

// The library's tree selects the entry under the pointer and nothing else: no
// click on an item, with any button or modifier (Ctrl toggles in Qt's own
// rule), ever deselects it.
QItemSelectionModel::SelectionFlags LibraryView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (!index.isValid() || command == QItemSelectionModel::NoUpdate)
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void LibraryView::mousePressEvent(QMouseEvent* event)
{
    // A press below the last item or beside the items hits nothing. The right
    // button there asks for the pop-up menu of the library itself, whose new
    // folder or source goes into the root, so it lets go of the selection.
    if (!indexAt(event->position().toPoint()).isValid()) {
        if (event->button() == Qt::RightButton && selectionModel() != nullptr)
            selectionModel()->clear();
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void LibraryView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const int indent = indentation();
    if (indent <= 0 || !index.isValid())
        return;
    int depth = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++depth;

    painter->save();
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    const int midY = rect.top() + rect.height() / 2;
    const auto columnLeft = [&](int level) { return rect.right() + 1 - (depth - level + 1) * indent; };

    // The item's own column: up from the middle, on down when a sibling follows, across to the item.
    const int ownX = columnLeft(depth) + indent / 2;
    const bool firstAtTop = depth == 0 && index.row() == 0;
    painter->drawLine(ownX, firstAtTop ? midY : rect.top(), ownX, HasNextSibling(index) ? rect.bottom() : midY);
    painter->drawLine(ownX, midY, columnLeft(depth) + indent - 1, midY);

    // Each ancestor that has a sibling below it continues its line past this row.
    QModelIndex ancestor = index;
    for (int level = depth - 1; level >= 0; --level) {
        ancestor = ancestor.parent();
        if (HasNextSibling(ancestor)) {
            const int x = columnLeft(level) + indent / 2;
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
    }
    painter->restore();

    if (model()->hasChildren(index)) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(columnLeft(depth), rect.top(), indent, rect.height());
        option.state = QStyle::State_Children | (isExpanded(index) ? QStyle::State_Open : QStyle::State_None);
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
    }
}

void LibraryView::startDrag(Qt::DropActions supportedActions)
{
    dragged_ = LibraryModel::ItemIndex(currentIndex());
    droppedOn_ = -2;
    QTreeView::startDrag(supportedActions);
    const int item = dragged_;
    const int folder = droppedOn_;
    dragged_ = -1;
    droppedOn_ = -2;
    if (item >= 0 && folder >= -1)
        Q_EMIT MoveRequested(item, folder);
}

void LibraryView::dropEvent(QDropEvent* event)
{
    // The base class has checked where the drop may go while the drag moved
    // (never onto the dragged item or below it); the files move afterwards,
    // by the dispatch, and nothing is taken out of the model here.
    if (event->source() != this || dragged_ < 0) {
        event->ignore();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    QModelIndex folder;
    switch (dropIndicatorPosition()) {
    case QAbstractItemView::OnItem: folder = (model()->flags(at) & Qt::ItemIsDropEnabled) ? at : at.parent(); break;
    case QAbstractItemView::AboveItem:
    case QAbstractItemView::BelowItem: folder = at.parent(); break;
    case QAbstractItemView::OnViewport: break;
    }
    droppedOn_ = LibraryModel::ItemIndex(folder);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    setState(NoState);
    viewport()->update();
}

} // namespace library
