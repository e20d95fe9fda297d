// The find field above the tree: typing filters the tree to the entries that match.
#pragma once

#include "find/find_index.h"

#include <QObject>
#include <QPointer>
#include <vector>

class Dispatcher;
class MainWindow;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;
class QWidget;

class FindField final : public QObject {
    Q_OBJECT
public:
    // Watches the window's tree; the index is read once the first frame is
    // out. Enter runs the dispatcher's double-click action.
    FindField(MainWindow& window, Dispatcher& dispatcher);
    ~FindField() override;

    // Opens the field holding text (the field's own text when null), focused.
    void Open(const QString& text = QString());
    // Shows the whole tree again and puts the tree back in the field's place.
    void Close();
    // What Escape does while the field is open: the first empties it, shows
    // the whole tree and takes the previews' marks away, the next closes it.
    // False when it is closed.
    bool Cancel();
    bool IsOpen() const { return open_; }
    // "" while closed.
    QString Text() const;
    QLineEdit* Field() const { return field_; }
    QLabel* CountLabel() const { return count_; }
    find::FindIndex& Index() { return index_; }
    // The tree items that match, in the tree's order.
    const std::vector<int>& MatchingItems() const { return matchingItems_; }
    // Starts reading the library now (otherwise after the first frame).
    void BuildIndex();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    void ShowWholeTree();
    void SetHidden(int item, bool hidden);
    void MoveSelection(int steps);
    void SelectItem(int item, find::Match* match);
    // Marks the match in the previews; without one, takes every mark away.
    void MarkPreviews(const find::Match* match);
    // Empties both previews, and loads the selected entry's again.
    void ClearPreviews();
    void ShowPreviews();
    void OnIndexReady();

    MainWindow& window_;
    Dispatcher& dispatcher_;
    find::FindIndex index_;
    QPointer<QObject> tree_;         // whose keys open the field
    QPointer<QObject> treeViewport_; // whose first paint starts the index
    QPointer<QWidget> pane_;         // the field, its count and the tree, while open
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
    bool open_ = false;
    bool indexStarted_ = false;
    std::vector<int> entryItems_;           // the tree item of each index entry
    std::vector<char> hidden_;              // per tree item
    std::vector<int> matchingItems_;        // in tree order
    std::vector<find::Match> matches_;      // best first
    find::Query query_{std::string_view()}; // as the field holds it
    bool previewsCleared_ = false;
    QTimer* progress_ = nullptr; // while the index is read
    QString startWord_;
};
