// The library's first scan on a worker thread, handed over once to the tree.
#include "library/early_scan.h"

#include "library/library_scan.h"

#include <memory>
#include <thread>

namespace library {
namespace {

struct EarlyScan {
    std::string root;
    std::vector<LibraryItem> items;
    // Last, so that it is joined before the items it fills go.
    std::jthread worker;
};

std::unique_ptr<EarlyScan>& Pending()
{
    static std::unique_ptr<EarlyScan> pending;
    return pending;
}

} // namespace

void BeginEarlyScan(const std::string& folder)
{
    if (folder.empty())
        return;
    auto scan = std::make_unique<EarlyScan>();
    scan->root = LibraryRootOf(folder);
    EarlyScan* target = scan.get();
    scan->worker = std::jthread([target] { ScanLibrary(target->root, 0, target->items); });
    Pending() = std::move(scan);
}

bool TakeEarlyScan(const std::string& root, std::vector<LibraryItem>& items)
{
    std::unique_ptr<EarlyScan> scan = std::move(Pending());
    if (!scan)
        return false;
    scan->worker.join();
    if (scan->root != root)
        return false;
    items = std::move(scan->items);
    return true;
}

} // namespace library
