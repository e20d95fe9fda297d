// The tree control of the library: a QTreeView that draws the lines between items and lets items be dragged onto
// folders.
#pragma once

#include <QTreeView>

namespace library {

class LibraryView final : public QTreeView {
    Q_OBJECT
public:
    explicit LibraryView(QWidget* parent);

Q_SIGNALS:
    // An item was dragged onto the folder item folder (-1: the root). Sent
    // once the drag is over, so that the tree may be scanned anew.
    void MoveRequested(int item, int folder);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;

private:
    int dragged_ = -1;
    int droppedOn_ = -2; // -2: no drop yet
};

} // namespace library
