// The find field: opened by typing in the tree or by Ctrl+F; the tree shows only what matches.
#include "app/find_field.h"

#include "app/dispatch.h"
#include "app/ids.h"
#include "app/main_window.h"
#include "library/library_model.h"
#include "library/source_tree.h"
#include "platform/cache_folder.h"
#include "platform/process.h"
#include "viewer/code_viewer.h"
#include "viewer/found_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Filters the library tree while text is typed. Opening puts a pane holding the field, its count
// and the tree where the tree stood in the splitter; closing reverses that. Each change of the
// text runs Apply, which asks the index for matches, hides the rows that do not lead to one,
// selects the best match and marks it in the previews. Three numberings meet here: index entries,
// tree items and rows, with entryItems_ leading from the first to the second, so BuildIndex has to
// run before matches are used. When the index reports ready, the search runs again.
library::LibraryModel* ModelOf(QTreeView* tree)
{
    return tree != nullptr ? qobject_cast<library::LibraryModel*>(tree->model()) : nullptr;
}

// Shift is let through, so capitals count as typing. A space is refused and stays with the tree,
// and so do Enter, Escape and Backspace, whose text is empty or a control character.
bool IsPrintableKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ');
}

// Until the text is read, only paths and the names read so far can match:
// how far reading has got says how much more may come. Once it is read, the
// entries the index holds only in part (too big, or past its budget) are named.
QString CountText(int count, const find::FindIndex& index)
{
    if (index.TextReady() && count == 0)
        return QStringLiteral("no entry matches");
    const QString entries = count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
    if (index.TextReady()) {
        const int partlyRead = index.PartlyRead();
        if (partlyRead == 0)
            return entries;
        // With 3 matches and one entry held in part this reads "3 entries (1 entry not read in
        // full)".
        return entries
            + QStringLiteral(" (%1 not read in full)")
                  .arg(partlyRead == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(partlyRead));
    }
    const QLocale english(QLocale::English);
    const std::size_t total = index.Entries().size();
    // The minimum keeps the first number from passing the second. With no match so far and 1200 of
    // 5000 entries read, the label is "reading 1,200 of 5,000"; the English locale sets the commas
    // whatever the system's language.
    const QString reading = QStringLiteral("reading %1 of %2")
                                .arg(english.toString(static_cast<qulonglong>(std::min(index.EntriesRead(), total))),
                                     english.toString(static_cast<qulonglong>(total)));
    return count == 0 ? reading : entries + QStringLiteral(", ") + reading;
}

} // namespace

FindField::FindField(MainWindow& window, Dispatcher& dispatcher)
    : QObject(&window), window_(window), dispatcher_(dispatcher)
{
    // The pane starts hidden and without the tree, which joins the column below the field in Open.
    pane_ = new QWidget(&window);
    pane_->setObjectName(QStringLiteral("FindPane"));
    pane_->hide();
    auto* column = new QVBoxLayout(pane_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit(pane_);
    field_->setObjectName(QStringLiteral("FindField"));
    field_->setAccessibleName(QStringLiteral("Find"));
    count_ = new QLabel(pane_);
    count_->setObjectName(QStringLiteral("FindCount"));
    row->addWidget(field_, 1);
    row->addWidget(count_);
    column->addLayout(row);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this] {
        if (open_)
            Apply();
    });

    auto* shortcut = new QShortcut(QKeySequence::Find, &window);
    // Open gets a null text here, so Ctrl+F in an open field keeps what was typed and only takes
    // the focus back and searches again.
    connect(shortcut, &QShortcut::activated, this, [this] { Open(); });

    if (QTreeView* tree = window_.Tree().Control()) {
        tree_ = tree;
        treeViewport_ = tree->viewport();
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
        if (library::LibraryModel* model = ModelOf(tree)) {
            // A refresh reads the library again: the index follows the tree.
            // Handled once the change is over: the model is also reset while
            // the window takes itself apart, and this object goes before the
            // event loop runs again.
            connect(model, &QAbstractItemModel::modelReset, this, [this] {
                // Done at once, not in the timer: the flags belong to the old item numbers, and
                // while the list is empty SetHidden turns every item away.
                hidden_.clear(); // the tree shows every row again after a reset
                QTimer::singleShot(0, this, [this] {
                    // An index not yet started is left to the first paint or to Open. Otherwise
                    // the flag is dropped to get past BuildIndex's guard, and the rebuild comes
                    // before Apply so that entryItems_ holds the new model's numbers.
                    if (indexStarted_) {
                        indexStarted_ = false;
                        BuildIndex();
                    }
                    if (open_)
                        Apply();
                });
            });
        }
    }
    connect(&index_, &find::FindIndex::Ready, this, &FindField::OnIndexReady);
    progress_ = new QTimer(this);
    progress_->setInterval(100);
    // Only the label is renewed here; the matches are searched again in OnIndexReady. The timer
    // stops itself once the text is read or the field is closed, and Apply starts it again.
    connect(progress_, &QTimer::timeout, this, [this] {
        if (index_.TextReady() || !open_)
            progress_->stop();
        else
            count_->setText(CountText(static_cast<int>(matches_.size()), index_));
    });
    startWord_ = QString::fromStdString(platform::EnvironmentVariable("PB_TOOL_Word")).trimmed();
}

FindField::~FindField() = default;

// Runs once until a model reset clears indexStarted_, so the paint handler and Open can both call
// it freely. Folders get no index entry: with items folder, file, folder, file, entryItems_
// becomes {1, 3}, and a match for entry 1 means tree item 3.
void FindField::BuildIndex()
{
    if (indexStarted_)
        return;
    indexStarted_ = true;
    library::LibraryModel* model = ModelOf(window_.Tree().Control());
    entryItems_.clear();
    std::vector<std::string> paths;
    std::vector<std::string> oddExamples;
    if (model != nullptr) {
        for (int i = 0; i < model->ItemCount(); ++i) {
            const library::LibraryItem& item = model->Item(i);
            if (!item.isFolder) {
                entryItems_.push_back(i);
                paths.push_back(item.path);
                if (!item.oddExample.empty()) {
                    // Pads with empty strings so that an example has the same position as its
                    // path. If only the third of five entries has one, the list ends with three
                    // elements, the first two empty.
                    oddExamples.resize(paths.size());
                    oddExamples.back() = item.oddExample;
                }
            }
        }
    }
    index_.Rebuild(window_.Tree().GetRootFolder(), paths, platform::CacheFolder(), oddExamples);
}

QString FindField::Text() const
{
    return open_ ? field_->text() : QString();
}

void FindField::Open(const QString& text)
{
    QTreeView* tree = window_.Tree().Control();
    if (tree == nullptr)
        return;
    if (!open_) {
        // The pane takes the tree's place in the splitter, with its geometry.
        QSplitter* splitter = window_.Splitter();
        const int at = splitter->indexOf(tree);
        // Nothing has been changed yet at this point, so giving up leaves the window as it was.
        if (at < 0)
            return;
        splitter->replaceWidget(at, pane_);
        static_cast<QVBoxLayout*>(pane_->layout())->addWidget(tree, 1);
        // Qt hides a widget when its parent changes, so the tree has to be shown again in the
        // pane.
        tree->show();
        pane_->show();
        open_ = true;
    }
    // The field can be opened before the first paint has started the index, and Apply needs
    // entryItems_ filled.
    BuildIndex();
    {
        // open_ is already true, so without the blocker setText would run Apply once here and
        // again below. A null text keeps the field's content, while an empty one that is not null
        // clears it.
        const QSignalBlocker quiet(field_);
        if (!text.isNull())
            field_->setText(text);
    }
    field_->setFocus();
    Apply();
}

void FindField::Close()
{
    if (!open_)
        return;
    // Rows are unhidden and emptied previews loaded again before the tree moves back to the
    // splitter.
    ShowWholeTree();
    open_ = false;
    QTreeView* tree = window_.Tree().Control();
    QSplitter* splitter = window_.Splitter();
    const int at = splitter->indexOf(pane_);
    if (tree != nullptr && at >= 0) {
        splitter->replaceWidget(at, tree);
        tree->show();
    }
    // The splitter lets go of the pane; the window keeps it for the next time.
    pane_->setParent(&window_);
    pane_->hide();
    {
        const QSignalBlocker quiet(field_);
        field_->clear();
    }
    count_->clear();
    if (tree != nullptr)
        tree->setFocus();
}

bool FindField::Cancel()
{
    if (!open_)
        return false;
    // A field that is already empty closes on the first Escape; one with text needs two.
    if (field_->text().isEmpty()) {
        Close();
    } else {
        const QSignalBlocker quiet(field_);
        field_->clear();
        ShowWholeTree();
        count_->clear();
        MarkPreviews(nullptr);
    }
    return true;
}

// Keeps hidden_ equal to what the view was told, and calls the view only on a change, which spares
// most rows on each keystroke. The model is used without a check because hidden_ gets its size
// only in Apply, after a model was found.
void FindField::SetHidden(int item, bool hidden)
{
    if (item < 0 || static_cast<std::size_t>(item) >= hidden_.size()
        || (hidden_[static_cast<std::size_t>(item)] != 0) == hidden)
        return;
    QTreeView* tree = window_.Tree().Control();
    library::LibraryModel* model = ModelOf(tree);
    const QModelIndex index = model->IndexOfItem(item);
    tree->setRowHidden(index.row(), index.parent(), hidden);
    hidden_[static_cast<std::size_t>(item)] = hidden ? 1 : 0;
}

void FindField::ShowWholeTree()
{
    for (std::size_t i = 0; i < hidden_.size(); ++i)
        SetHidden(static_cast<int>(i), false);
    matches_.clear();
    matchingItems_.clear();
    ShowPreviews();
    // Rows coming back above the selected one can push it out of sight. Folders that Apply
    // expanded stay expanded.
    if (QTreeView* tree = window_.Tree().Control()) {
        if (tree->currentIndex().isValid())
            tree->scrollTo(tree->currentIndex());
    }
}

void FindField::Apply()
{
    QTreeView* tree = window_.Tree().Control();
    library::LibraryModel* model = ModelOf(tree);
    if (model == nullptr)
        return;
    const QByteArray text = field_->text().toUtf8();
    query_ = find::Query(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (query_.terms.empty()) {
        ShowWholeTree();
        count_->clear();
        MarkPreviews(nullptr);
        return;
    }
    const int itemCount = model->ItemCount();
    // The sizes differ on the first search and after a reset emptied the list. Zero means shown,
    // which is how the tree stands in both cases.
    if (hidden_.size() != static_cast<std::size_t>(itemCount))
        hidden_.assign(static_cast<std::size_t>(itemCount), 0);

    matches_ = index_.Find(query_);
    std::vector<char> shown(static_cast<std::size_t>(itemCount), 0);
    matchingItems_.clear();
    for (const find::Match& match : matches_) {
        const int item = entryItems_[static_cast<std::size_t>(match.entry)];
        matchingItems_.push_back(item);
        // Marks the entry and the folders above it. The walk stops at the first marked item, since
        // its own ancestors were marked with it: after A/B/x, the walk for A/B/y marks y and stops
        // at B.
        for (int up = item; up >= 0 && shown[static_cast<std::size_t>(up)] == 0; up = model->Item(up).parent)
            shown[static_cast<std::size_t>(up)] = 1;
    }
    // Matches come best first, but MoveSelection steps in tree order and its binary search needs
    // sorted numbers.
    std::sort(matchingItems_.begin(), matchingItems_.end());
    // Only the topmost row of each part that goes is hidden: what is inside
    // a hidden folder goes with it, and in a big library that is most rows.
    for (int i = 0; i < itemCount; ++i) {
        const int parent = model->Item(i).parent;
        // Say folder A holds x and y. A search matching x hides y alone; a following one that
        // matches nothing hides A and unhides y, because y's parent is no longer shown.
        SetHidden(
            i, shown[static_cast<std::size_t>(i)] == 0 && (parent < 0 || shown[static_cast<std::size_t>(parent)] != 0));
        if (shown[static_cast<std::size_t>(i)] != 0 && model->Item(i).isFolder)
            tree->expand(model->IndexOfItem(i));
    }
    count_->setText(CountText(static_cast<int>(matches_.size()), index_));
    if (!index_.TextReady() && !progress_->isActive())
        progress_->start();
    if (!matches_.empty()) {
        // The best match is selected, which need not be the topmost one in the tree.
        SelectItem(entryItems_[static_cast<std::size_t>(matches_.front().entry)], &matches_.front());
    } else if (index_.TextReady()) {
        // The previews would show an entry the tree no longer does.
        ClearPreviews();
    } else {
        // More matches may still come while reading goes on, so the previews keep their text and
        // lose only the marks.
        MarkPreviews(nullptr);
    }
}

// The order matters: Locate comes before MarkPreviews reads the match's line, and the previews are
// loaded before marks are set in them. An item already selected gets no new selection, so
// ShowPreviews brings back its text if ClearPreviews took it away.
void FindField::SelectItem(int item, find::Match* match)
{
    if (match != nullptr && index_.TextReady())
        index_.Locate(*match);
    if (window_.Tree().SelectedIndex() != item)
        window_.Tree().SelectIndex(item); // loads the previews as a click would
    else
        ShowPreviews();
    MarkPreviews(match);
}

void FindField::ClearPreviews()
{
    for (CodeViewer* viewer : {window_.SourceView(), window_.ExampleView()}) {
        if (viewer != nullptr)
            viewer->LoadFile({});
    }
    previewsCleared_ = true;
}

void FindField::ShowPreviews()
{
    // Without this check each search that keeps the same selection would load both files again.
    if (!previewsCleared_)
        return;
    previewsCleared_ = false;
    window_.LoadPreviews();
}

// The match has to come from query_, because its term is a position in query_.terms. For the terms
// "foo" and "bar", a match on term 1 at a line of the example marks "bar" there, while the source
// view gets "foo", or "bar" if "foo" is not found.
void FindField::MarkPreviews(const find::Match* match)
{
    CodeViewer* viewers[] = {window_.SourceView(), window_.ExampleView()};
    const bool marksLine = match != nullptr && match->line >= 0 && index_.TextReady();
    for (int v = 0; v < 2; ++v) {
        if (viewers[v] == nullptr)
            continue;
        if (match == nullptr || query_.terms.empty()) {
            ShowFoundText(*viewers[v], {});
            continue;
        }
        // The declaration on its own line; any other term where it first occurs.
        const bool declaredHere = marksLine && match->inExample == (v == 1);
        // When the term cannot be marked on that line, the loop below tries the terms in turn.
        if (declaredHere
            && ShowFoundText(*viewers[v], query_.terms[static_cast<std::size_t>(match->term)], match->line))
            continue;
        for (const std::string& t : query_.terms) {
            if (ShowFoundText(*viewers[v], t))
                break;
        }
    }
    // The page that holds the declaration is the one in front.
    if (marksLine && window_.TabPanel() != nullptr)
        window_.TabPanel()->setCurrentIndex(match->inExample ? 1 : 0);
}

// Moves among the matches and stops at both ends instead of wrapping around.
void FindField::MoveSelection(int steps)
{
    if (matchingItems_.empty())
        return;
    const int selected = window_.Tree().SelectedIndex();
    auto at = std::lower_bound(matchingItems_.begin(), matchingItems_.end(), selected);
    long position = at - matchingItems_.begin();
    // The selected item may not be a match. With matches {3, 7, 12} and item 8 selected, the
    // search lands on position 2; one step down starts from 1 and reaches 12, one step up starts
    // from 2 and reaches 7.
    if (at == matchingItems_.end() || *at != selected)
        position = steps > 0 ? position - 1 : position;
    position = std::clamp<long>(position + steps, 0, static_cast<long>(matchingItems_.size()) - 1);
    const int item = matchingItems_[static_cast<std::size_t>(position)];
    find::Match* match = nullptr;
    for (find::Match& m : matches_) {
        if (entryItems_[static_cast<std::size_t>(m.entry)] == item)
            match = &m;
    }
    SelectItem(item, match);
}

void FindField::OnIndexReady()
{
    if (!startWord_.isEmpty()) {
        const QString word = startWord_;
        // The word is tried once, so a later rebuild of the index does not open the field with it
        // again.
        startWord_.clear();
        const QByteArray utf8 = word.toUtf8();
        const std::vector<find::Match> found =
            index_.Find(find::Query(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
        // Only a name the library declares opens the field; any other word
        // leaves the start as it was. An entry named for the word may still
        // come first, as it does for a word typed.
        const bool declared = std::any_of(
            found.begin(), found.end(), [](const find::Match& m) { return m.first == find::MatchKind::DeclaredName; });
        if (declared && !open_) {
            Open(word);
            // Open has already run Apply.
            return;
        }
    }
    if (open_)
        Apply();
}

bool FindField::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as objects only: the tree sends events while it is taken apart.
    if (watched == treeViewport_ && event->type() == QEvent::Paint && !indexStarted_) {
        // Read the library once the first frame is out.
        QTimer::singleShot(0, this, [this] { BuildIndex(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == tree_ && IsPrintableKey(*key)) {
        // Typing in the tree continues an open field: with "sor" in it, a "t" gives "sort".
        // Returning true keeps the key from the tree's own keyboard search.
        Open(Text() + key->text());
        return true;
    }
    if (watched != field_)
        return false;
    QTreeView* tree = window_.Tree().Control();
    // A viewport 600 pixels high with rows of 20 gives 30 steps. The inner maximum guards the
    // division, as Qt's row hint is -1 when there is no row to measure, and the outer one makes a
    // page at least one step.
    const int page =
        tree != nullptr ? std::max(1, tree->viewport()->height() / std::max(1, tree->sizeHintForRow(0))) : 10;
    // The keys handled here move the selection while the focus stays in the field; the others,
    // such as Left and Home, go on to edit the text.
    switch (key->key()) {
    case Qt::Key_Up: MoveSelection(-1); return true;
    case Qt::Key_Down: MoveSelection(1); return true;
    case Qt::Key_PageUp: MoveSelection(-page); return true;
    case Qt::Key_PageDown: MoveSelection(page); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts on the tree's selected item, as a double-click does. Without a match it is
        // swallowed and runs nothing.
        if (!matchingItems_.empty())
            dispatcher_.DispatchEvent(ControlEvent{ids::Tree, ControlEventType::LeftDoubleClick});
        return true;
    case Qt::Key_Escape: Cancel(); return true;
    default: return false;
    }
}
