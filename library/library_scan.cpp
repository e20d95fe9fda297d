// One pass over a library folder into the flat item list, depth first, in the tree's order.
#include "library/library_scan.h"

#include "library/entry_names.h"
#include "platform/directory_listing.h"
#include "platform/path_separator.h"

#include <unordered_map>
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
                names_[depth] = std::move(names);
                return;
            }
            listing.ReadNames(names);
        }
        PairExamples(names);
        for (const platform::ListedName& entry : names) {
            const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
            if (entry.isFolder) {
                std::string path;
                path.reserve(folder.size() + entry.name.size() + 1);
                path.append(folder).append(entry.name).push_back(platform::PathSeparator());
                items_.push_back(MakeLibraryItem(path, nameLength, level, true));
                Scan(path, level + 1);
            } else if (IsLibraryEntry(entry.name)) {
                std::string path;
                path.reserve(folder.size() + entry.name.size());
                path.append(folder).append(entry.name);
                items_.push_back(MakeLibraryItem(std::move(path), nameLength, level, false));
                items_.back().oddExample = OddExampleOf(folder, entry.name);
            }
        }
        names_[depth] = std::move(names);
    }

private:
    // The examples among a folder's names, by the key they share with their
    // entry, the first in listing order of each; and their names.
    void PairExamples(const std::vector<platform::ListedName>& names)
    {
        examples_.clear();
        exampleNames_.clear();
        std::string key;
        bool isExample = false;
        for (const platform::ListedName& entry : names) {
            if (!entry.isFolder && PairingKeyOf(entry.name, key, isExample) && isExample) {
                examples_.emplace(key, entry.name);
                exampleNames_.insert(entry.name);
            }
        }
    }

    // An example spelled exactly wins; any other that hiding takes for the
    // entry's is its example too.
    std::string OddExampleOf(const std::string& folder, const std::string& entryName) const
    {
        if (examples_.empty() || exampleNames_.contains(FilePart(ExampleFileOf(entryName))))
            return {};
        std::string key;
        bool isExample = false;
        if (!PairingKeyOf(entryName, key, isExample))
            return {};
        const auto found = examples_.find(key);
        return found == examples_.end() ? std::string() : folder + found->second;
    }

    std::vector<LibraryItem>& items_;
    std::unordered_map<std::string, std::string> examples_;
    std::unordered_set<std::string> exampleNames_;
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
