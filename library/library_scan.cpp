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

    // Depth first with a stack of its own, not by recursion: a library may be
    // as deep as the longest path the system takes, thousands of levels,
    // more than a thread's stack holds frames for (a sanitized build
    // overflowed at about 2,000).
    void Scan(const std::string& root, int level)
    {
        std::vector<Frame> stack;
        Enter(root, level, stack);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.names.size()) {
                spare_.push_back(std::move(frame.names));
                stack.pop_back();
                continue;
            }
            const platform::ListedName& entry = frame.names[frame.next++];
            const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
            if (entry.isFolder) {
                std::string path;
                path.reserve(frame.folder.size() + entry.name.size() + 1);
                path.append(frame.folder).append(entry.name).push_back(platform::PathSeparator());
                const int deeper = frame.level + 1;
                items_.push_back(MakeLibraryItem(path, nameLength, frame.level, true));
                Enter(path, deeper, stack); // frame is not used after this: the stack may move
            } else if (PairedName name; SplitPairedName(entry.name, name) && !name.IsExample()) {
                std::string path;
                path.reserve(frame.folder.size() + entry.name.size());
                path.append(frame.folder).append(entry.name);
                items_.push_back(MakeLibraryItem(std::move(path), nameLength, frame.level, false));
                items_.back().oddExample = OddExampleOf(frame.examples, frame.folder, name);
            }
        }
    }

private:
    struct Example {
        PairedName name; // views into file
        const std::string* file;
    };

    // A folder being listed: its names, the examples among them (which point
    // into names' elements, so a frame may move, never its names' strings),
    // and the next name to take.
    struct Frame {
        std::string folder;
        int level = 0;
        std::vector<platform::ListedName> names;
        std::vector<Example> examples;
        std::size_t next = 0;
    };

    // Lists folder onto the stack, unless it cannot be opened or was entered
    // before (a link loop). Closed before its names are taken, so a deep
    // library holds one folder open at a time.
    void Enter(const std::string& folder, int level, std::vector<Frame>& stack)
    {
        platform::FolderListing listing(folder);
        if (!listing.IsOpen() || !entered_.insert(listing.Identity()).second) {
            // The folder's own item came just before its listing.
            if (listing.PathTooLong() && !items_.empty() && items_.back().path == folder)
                items_.back().deeperLeftOut = true;
            return;
        }
        Frame frame{folder, level, {}, {}, 0};
        if (!spare_.empty()) {
            frame.names = std::move(spare_.back());
            spare_.pop_back();
        }
        listing.ReadNames(frame.names);
        frame.examples = ExamplesAmong(frame.names);
        stack.push_back(std::move(frame));
    }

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
    // Name buffers of folders done, for the next ones: most folders are small.
    std::vector<std::vector<platform::ListedName>> spare_;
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
