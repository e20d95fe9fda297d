// One pass over a library folder into the flat item list, depth first, in the tree's order.
#include "library/library_scan.h"

#include "library/entry_names.h"
#include "platform/directory_listing.h"
#include "platform/path_separator.h"

#include <algorithm>
#include <unordered_set>

namespace library {
namespace {

// A link loop ends and a maze of links costs what its folders do.
class LibraryScan {
public:
    explicit LibraryScan(std::vector<LibraryItem>& items) : items_(items) { entered_.reserve(1024); }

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
                // The folder's own item came just before its listing.
                if (listing.PathTooLong() && !items_.empty() && items_.back().path == folder)
                    items_.back().deeperLeftOut = true;
                names_[depth] = std::move(names);
                return;
            }
            listing.ReadNames(names);
        }
        // Read before going deeper: each level has examples of its own.
        const std::vector<Example> examples = ExamplesAmong(names);
        for (const platform::ListedName& entry : names) {
            const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
            if (entry.isFolder) {
                std::string path;
                path.reserve(folder.size() + entry.name.size() + 1);
                path.append(folder).append(entry.name).push_back(platform::PathSeparator());
                items_.push_back(MakeLibraryItem(path, nameLength, level, true));
                Scan(path, level + 1);
            } else if (PairedName name; SplitPairedName(entry.name, name) && !name.IsExample()) {
                std::string path;
                path.reserve(folder.size() + entry.name.size());
                path.append(folder).append(entry.name);
                items_.push_back(MakeLibraryItem(std::move(path), nameLength, level, false));
                items_.back().oddExample = OddExampleOf(examples, folder, name);
            }
        }
        names_[depth] = std::move(names);
    }

private:
    struct Example {
        PairedName name; // views into file
        const std::string* file;
    };

    // Most names are no example, and this tells them at a glance: an
    // example's name has "_" eight bytes before its last dot.
    static bool MayBeExample(std::string_view name)
    {
        const std::size_t dot = name.rfind('.');
        return dot != std::string_view::npos && dot >= 8 && name[dot - 8] == '_';
    }

    // The examples among a folder's names, in order of their base names.
    static std::vector<Example> ExamplesAmong(const std::vector<platform::ListedName>& names)
    {
        std::vector<Example> examples;
        PairedName name;
        for (const platform::ListedName& entry : names) {
            if (!entry.isFolder && MayBeExample(entry.name) && SplitPairedName(entry.name, name) && name.IsExample())
                examples.push_back({name, &entry.name});
        }
        // Stable: among the examples of one entry, the first listed is taken.
        std::stable_sort(examples.begin(), examples.end(),
                         [](const Example& a, const Example& b) { return a.name.base < b.name.base; });
        return examples;
    }

    // An example spelled exactly is where ExampleFileOf looks; any other
    // that hiding takes for the entry's, the first listed, is its example.
    static std::string OddExampleOf(const std::vector<Example>& examples, const std::string& folder,
                                    const PairedName& entry)
    {
        if (examples.empty())
            return {};
        auto at = std::lower_bound(examples.begin(), examples.end(), entry.base,
                                   [](const Example& e, std::string_view base) { return e.name.base < base; });
        const std::string* odd = nullptr;
        for (; at != examples.end() && at->name.base == entry.base; ++at) {
            if (at->name.IsExactExampleOf(entry))
                return {};
            if (odd == nullptr && at->name.IsExampleOf(entry))
                odd = at->file;
        }
        return odd != nullptr ? folder + *odd : std::string();
    }

    std::vector<LibraryItem>& items_;
    std::unordered_set<platform::FolderIdentity, platform::FolderIdentityHash> entered_;
    std::vector<std::vector<platform::ListedName>> names_;
};

} // namespace

void ScanLibrary(const std::string& folder, int level, std::vector<LibraryItem>& items)
{
    if (folder.empty())
        return;
    LibraryScan(items).Scan(folder, level);
}

std::string LibraryRootOf(const std::string& folder)
{
    // No folder is no library: "" made "/" would read the whole drive.
    if (folder.empty())
        return {};
    std::string root = folder;
    if (!platform::IsPathSeparator(root.back()))
        root += platform::PathSeparator();
    return root;
}

} // namespace library
