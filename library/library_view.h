// The tree control of the library: a QTreeView that also draws the lines between items.
#pragma once

#include <QTreeView>

namespace library {

class LibraryView final : public QTreeView {
    Q_OBJECT
public:
    explicit LibraryView(QWidget* parent);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

} // namespace library
