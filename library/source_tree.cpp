// The SourceTree: scanning the library into the flat item list and answering for the selection.
#include "library/source_tree.h"

#include "library/entry_names.h"
#include "library/library_model.h"
#include "library/library_view.h"
#include "platform/desktop_icons.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QMimeDatabase>
#include <QStyle>
#include <unordered_set>
#include <vector>

namespace {

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == AsciiLower(prefix);
}

// One pass over the library. Every folder is entered at most once, however many
// links lead to it, so a link loop ends and a maze of links costs what its folders do.
class LibraryScan {
public:
    explicit LibraryScan(library::LibraryModel& model) : model_(model) { entered_.reserve(1024); }

    void Scan(const std::string& folder, int level)
    {
        const auto depth = static_cast<std::size_t>(level < 0 ? 0 : level);
        if (names_.size() <= depth)
            names_.resize(depth + 1);
        // Each depth has its own buffer: the recursion below must not disturb this one.
        std::vector<platform::ListedName> names = std::move(names_[depth]);
        {
            // Closed before going deeper, so a deep library holds one folder open at a time.
            platform::FolderListing listing(folder);
            if (!listing.IsOpen() || !entered_.insert(listing.Identity()).second) {
                names_[depth] = std::move(names);
                return;
            }
            listing.ReadNames(names);
        }
        for (const platform::ListedName& entry : names) {
            const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
            if (entry.isFolder) {
                std::string path;
                path.reserve(folder.size() + entry.name.size() + 1);
                path.append(folder).append(entry.name).push_back('/');
                model_.AddItem(path, nameLength, level, true);
                Scan(path, level + 1);
            } else if (library::IsLibraryEntry(entry.name)) {
                std::string path;
                path.reserve(folder.size() + entry.name.size());
                path.append(folder).append(entry.name);
                model_.AddItem(std::move(path), nameLength, level, false);
            }
        }
        names_[depth] = std::move(names);
    }

private:
    library::LibraryModel& model_;
    std::unordered_set<platform::FolderIdentity, platform::FolderIdentityHash> entered_;
    std::vector<std::vector<platform::ListedName>> names_;
};

} // namespace

SourceTree::SourceTree(int treeControl, QWidget* parent, const std::string& root) : parent_(parent)
{
    Create(treeControl, root);
}

SourceTree::~SourceTree()
{
    Release();
}

std::string SourceTree::GetBaseName(const std::string& path) const
{
    return library::BaseName(path);
}

QIcon SourceTree::GetExtensionIcon(const std::string& extension) const
{
    // The desktop's own icon for the type when it knows the type as text;
    // otherwise (PureBasic sources are unknown to most systems) a plain text file's.
    if (!platform::HasDesktopIconTheme())
        return platform::DesktopIcon({}, QStyle::SP_FileIcon);
    const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(QStringLiteral("x.") + QString::fromUtf8(extension),
                                                 QMimeDatabase::MatchExtension);
    if (type.isValid() && type.inherits(QStringLiteral("text/plain"))) {
        for (const QString& name : {type.iconName(), type.genericIconName()}) {
            const QIcon icon = QIcon::fromTheme(name);
            if (!icon.isNull())
                return icon;
        }
    }
    return platform::DesktopIcon({"text-x-generic", "text-plain"}, QStyle::SP_FileIcon);
}

void SourceTree::GetPathIcon(const std::string& path, QIcon& field) const
{
    // Names on Linux are case-sensitive: only the extension is lower-cased.
    if (platform::PathSize(path) == platform::kPathIsFolder)
        field = platform::DesktopIcon({"folder"}, QStyle::SP_DirIcon);
    else
        field = GetExtensionIcon(AsciiLower(library::ExtensionOf(path)));
}

void SourceTree::ScanFolder(const std::string& folder, int level)
{
    if (!model_)
        return;
    model_->BeginChange();
    LibraryScan(*model_).Scan(folder, level);
    model_->EndChange();
}

void SourceTree::Create(int treeControl, const std::string& root)
{
    auto* view = new library::LibraryView(parent_);
    view->setGeometry(0, 0, 0, 0);
    view->setObjectName(QStringLiteral("TreeControl"));
    view_ = view;
    TreeControl = treeControl;

    RootFolder = root;
    if (RootFolder.empty() || RootFolder.back() != '/')
        RootFolder += '/';

    GetPathIcon(QDir::currentPath().toStdString(), FolderIcon);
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
    return StartsWithIgnoringCase(path, RootFolder) ? path.substr(RootFolder.size()) : path;
}

std::string SourceTree::GetSelectedExamplePath() const
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return {};
    std::string candidate = library::ExampleFileOf(model_->Item(selected).path);
    return platform::PathSize(candidate) >= 0 ? candidate : std::string();
}

void SourceTree::Refresh()
{
    if (!model_)
        return;
    const int selected = SelectedIndex();
    const auto previousCount = static_cast<std::size_t>(model_->ItemCount());
    model_->BeginChange();
    model_->Clear();
    model_->Reserve(previousCount + 16);
    ScanFolder(RootFolder, 0);
    model_->EndChange();
    SelectIndex(selected);
}

void SourceTree::Release()
{
    FolderIcon = QIcon();
    SourceIcon = QIcon();
    if (model_)
        model_->Clear();
    // The view goes before the model it shows; its parent may have taken it already.
    delete view_.data();
    view_ = nullptr;
    model_.reset();
}

void SourceTree::Destroy()
{
    Release();
    RootFolder.clear();
}

QTreeView* SourceTree::Control()
{
    return view_.data();
}

int SourceTree::SelectedIndex() const
{
    if (!view_ || !model_ || view_->selectionModel() == nullptr)
        return -1;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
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
    for (QModelIndex up = item.parent(); up.isValid(); up = up.parent())
        view_->expand(up);
    view_->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(item);
}

int SourceTree::ItemCount() const
{
    return model_ ? model_->ItemCount() : 0;
}
