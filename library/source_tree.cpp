// The SourceTree: scanning the library into the flat item list and answering for the selection.
#include "library/source_tree.h"

#include "library/early_scan.h"
#include "library/entry_names.h"
#include "library/include_path.h"
#include "library/library_model.h"
#include "library/library_scan.h"
#include "library/library_view.h"
#include "platform/desktop_icons.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/shell_icons.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <unordered_set>
#include <vector>

namespace {

// Only the bytes A to Z change: "Sub/Demo.PB" becomes "sub/demo.pb". The length stays the same,
// the bytes of a multi-byte UTF-8 letter pass through untouched, and the locale plays no part.
std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The size test comes first, so a text shorter than the prefix is refused before anything is cut.
// An empty prefix matches any text.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == AsciiLower(prefix);
}

} // namespace

SourceTree::SourceTree(int treeControl, QWidget* parent, const std::string& root) : parent_(parent)
{
    Create(treeControl, root);
}

SourceTree::~SourceTree()
{
    // Release may have run already; a second run finds null pointers and does no harm.
    Release();
}

QIcon SourceTree::GetExtensionIcon(const std::string& extension) const
{
    // The shell's icon for the type where the platform keeps one per extension.
    const QIcon shell = platform::ShellExtensionIcon(extension);
    return shell.isNull() ? platform::TextFileIcon(extension) : shell;
}

// Whatever is not reported as a folder is judged by its extension alone, which lets Create ask
// with the pattern "*.pb".
void SourceTree::GetPathIcon(const std::string& path, QIcon& field) const
{
    // Names on Linux are case-sensitive: only the extension is lower-cased.
    if (platform::PathSize(path) == platform::kPathIsFolder) {
        // Icon 4 of the shell's library is its closed folder.
        field = platform::ShellLibraryIcon(4);
        if (field.isNull())
            field = platform::DesktopIcon({"folder"}, QStyle::SP_DirIcon);
    } else {
        field = GetExtensionIcon(AsciiLower(library::ExtensionOf(path)));
    }
}

void SourceTree::ScanFolder(const std::string& folder, int level)
{
    if (!model_)
        return;
    // TakeEarlyScan is asked only for level 0 of RootFolder, because the || stops at the first
    // true test. When it succeeds its items are used as they are, and the folder is not walked
    // again.
    std::vector<library::LibraryItem> items;
    // The first scan of the root may have been made while the program started.
    if (level != 0 || folder != RootFolder || !library::TakeEarlyScan(folder, items)) {
        // The hint is 0 except during Rescan, and reserving 0 does nothing.
        items.reserve(scanSizeHint_);
        library::ScanLibrary(folder, level, items);
    }
    // Under Rescan this pair runs inside another BeginChange and EndChange, so the model has to
    // accept nested changes.
    model_->BeginChange();
    model_->AddItems(std::move(items));
    model_->EndChange();
}

// The order matters: the model is built from the two icons, and ScanFolder returns at once without
// a model and compares its folder with RootFolder, so both must be set before the scan.
void SourceTree::Create(int treeControl, const std::string& root)
{
    view_ = std::make_unique<library::LibraryView>(parent_);
    library::LibraryView* view = view_.get();
    view->setGeometry(0, 0, 0, 0);
    view->setObjectName(QStringLiteral("TreeControl"));
    TreeControl = treeControl;

    RootFolder = library::LibraryRootOf(root);

    GetPathIcon(platform::WorkingFolder(), FolderIcon);
    GetPathIcon("*.pb", SourceIcon);

    model_ = std::make_unique<library::LibraryModel>(FolderIcon, SourceIcon);
    view->setModel(model_.get());
    ScanFolder(RootFolder, 0);
}

std::string SourceTree::GetRootFolder() const
{
    return RootFolder;
}

std::string SourceTree::GetSelectedFolder() const
{
    const int selected = SelectedIndex();
    return selected < 0 ? std::string() : library::FolderPart(model_->Item(selected).path);
}

std::string SourceTree::GetSelectedPath() const
{
    const int selected = SelectedIndex();
    return selected < 0 ? std::string() : model_->Item(selected).path;
}

std::string SourceTree::GetSelectedRelativePath() const
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return {};
    // Only the leading root goes: the same text further on is a real part of the path.
    const std::string& path = model_->Item(selected).path;
    // With the root "/lib/", "/lib/Sort/Quick.pb" gives "Sort/Quick.pb": the root's closing "/"
    // goes with it. A path outside the root comes back whole, as does any path when the root is
    // empty.
    return StartsWithIgnoringCase(path, RootFolder) ? path.substr(RootFolder.size()) : path;
}

std::string SourceTree::GetSelectedExamplePath() const
{
    return ExamplePathAt(SelectedIndex());
}

std::string SourceTree::ExamplePathAt(int index) const
{
    if (!model_ || index < 0 || index >= model_->ItemCount() || model_->Item(index).isFolder)
        return {};
    const library::LibraryItem& item = model_->Item(index);
    // A pairing found odd by the scan wins over the name derived from the entry's path.
    std::string candidate = item.oddExample.empty() ? library::ExampleFileOf(item.path) : item.oddExample;
    // The disk is asked on each call, since the file may have gone after the scan.
    return platform::IsFile(candidate) ? candidate : std::string();
}

void SourceTree::Refresh()
{
    if (!model_)
        return;
    // Read before Rescan, which empties the model. If item 5 was selected and an item above it has
    // vanished, the former item 6 is selected now.
    const int selected = SelectedIndex();
    Rescan();
    SelectIndex(selected);
}

// Callers check model_ first and set the selection afterwards, as nothing here restores it.
void SourceTree::Rescan()
{
    // The model's reset forgets which folders were open; they are found again
    // by path, since an operation may have moved every item after it.
    std::unordered_set<std::string> open;
    const int before = model_->ItemCount();
    for (int i = 0; i < before; ++i) {
        const library::LibraryItem& item = model_->Item(i);
        if (item.isFolder && view_->isExpanded(model_->IndexOfItem(i)))
            open.insert(item.path);
    }
    const int top = view_->verticalScrollBar()->value();
    const int left = view_->horizontalScrollBar()->value();

    model_->BeginChange();
    model_->Clear();
    // The old count plus some room for new items: 200 items reserve 216, so a few additions cause
    // no reallocation.
    scanSizeHint_ = static_cast<std::size_t>(before) + 16;
    ScanFolder(RootFolder, 0);
    scanSizeHint_ = 0;
    model_->EndChange();

    // A folder that was renamed or moved no longer matches its old path and comes back closed.
    if (!open.empty()) {
        const int after = model_->ItemCount();
        for (int i = 0; i < after; ++i) {
            const library::LibraryItem& item = model_->Item(i);
            if (item.isFolder && open.count(item.path) != 0)
                view_->expand(model_->IndexOfItem(i));
        }
    }
    // The scroll bars know their new range only once the rows are laid out.
    view_->doItemsLayout();
    // Qt clamps the value to the bar's range: a saved 40 with a new maximum of 25 ends at 25.
    view_->verticalScrollBar()->setValue(top);
    view_->horizontalScrollBar()->setValue(left);
}

void SourceTree::RefreshSelecting(const std::string& path)
{
    if (!model_)
        return;
    Rescan();
    // SelectPath clears the selection itself when it fails; the call here is needed for the empty
    // path.
    if (path.empty() || !SelectPath(path))
        SelectIndex(-1);
}

std::string SourceTree::SelectedNeighbourPath() const
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return {};
    const QModelIndex item = model_->IndexOfItem(selected);
    // With rows 0 to 2 and row 2 selected, row 3 is invalid and row 1 is taken. An only child
    // finds neither row 1 nor row -1 and falls through to its parent.
    for (const int row : {item.row() + 1, item.row() - 1}) {
        const QModelIndex sibling = item.siblingAtRow(row);
        if (sibling.isValid())
            return model_->Item(library::LibraryModel::ItemIndex(sibling)).path;
    }
    return PathAt(library::LibraryModel::ItemIndex(item.parent()));
}

// RootFolder is kept. Afterwards the queries answer as for an empty tree, since they test the
// pointers first.
void SourceTree::Release()
{
    FolderIcon = QIcon();
    SourceIcon = QIcon();
    if (model_)
        model_->Clear();
    // The view goes before the model it shows.
    view_.reset();
    model_.reset();
}

QTreeView* SourceTree::Control()
{
    return view_.get();
}

int SourceTree::SelectedIndex() const
{
    if (!view_ || !model_ || view_->selectionModel() == nullptr)
        return -1;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    // The view allows a single selection, so the first row is the whole answer.
    return rows.isEmpty() ? -1 : library::LibraryModel::ItemIndex(rows.front());
}

void SourceTree::SelectIndex(int index)
{
    if (!view_ || !model_ || view_->selectionModel() == nullptr)
        return;
    const QModelIndex item = model_->IndexOfItem(index);
    if (!item.isValid()) {
        view_->selectionModel()->clear();
        return;
    }
    // The folders are opened before scrollTo, because a row inside a closed folder has no place to
    // scroll to.
    for (QModelIndex up = item.parent(); up.isValid(); up = up.parent())
        view_->expand(up);
    view_->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(item);
}

int SourceTree::ItemCount() const
{
    return model_ ? model_->ItemCount() : 0;
}

// The comparison is exact, byte for byte, so a folder is found only with its closing "/".
bool SourceTree::SelectPath(const std::string& path)
{
    const int count = ItemCount();
    for (int i = 0; i < count; ++i) {
        if (model_->Item(i).path == path) {
            SelectIndex(i);
            return true;
        }
    }
    SelectIndex(-1);
    return false;
}

std::string SourceTree::PathAt(int index) const
{
    return index >= 0 && index < ItemCount() ? model_->Item(index).path : std::string();
}

void SourceTree::MarkIncluded(const std::vector<std::pair<std::string, int>>& includes)
{
    if (!model_)
        return;
    std::unordered_map<std::string, int> lines;
    // The first line that includes a file is the one that counts.
    for (const auto& [path, line] : includes)
        lines.emplace(library::PathKey(path), line);
    model_->SetIncludedLines(std::move(lines));
}

int SourceTree::IncludedLine(const std::string& path) const
{
    return model_ ? model_->IncludedLine(path) : 0;
}
