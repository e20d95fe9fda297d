// A library deeper than the longest path the system takes: the tree shows what it can and says what it left out.
#include "library/source_tree.h"

#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLevels = 2500; // "d/" each: well past PATH_MAX

// Makes kLevels nested folders "d" below root, and a source at the bottom,
// each step relative to the folder above: no path ever gets too long.
bool MakeDeepLibrary(const std::string& root)
{
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; fd >= 0 && i < kLevels; ++i) {
        const int next = ::mkdirat(fd, "d", 0700) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    const int leaf = ::openat(fd, "leaf.pb", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ::close(fd);
    return leaf >= 0 && ::close(leaf) == 0;
}

// Removes it the same way, from the bottom up: a remover that builds whole
// paths stops at the limit.
void RemoveDeepLibrary(const std::string& root)
{
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    for (int next; fd >= 0 && (next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0; ++depth) {
        ::close(fd);
        fd = next;
    }
    ::unlinkat(fd, "leaf.pb", 0);
    for (; fd >= 0 && depth > 0; --depth) {
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        ::unlinkat(fd, "d", AT_REMOVEDIR);
    }
    ::close(fd);
}

TEST(DeepLibrary, TheTreeSaysThatDeeperLevelsWereLeftOut)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string root = temp.path().toStdString();
    ASSERT_TRUE(MakeDeepLibrary(root));
    {
        QWidget window;
        SourceTree tree(2, &window, root);
        const int count = tree.ItemCount();
        // Every level whose path the system takes, and no further.
        ASSERT_GT(count, 1000);
        ASSERT_LT(count, kLevels);
        QAbstractItemModel* model = tree.Control()->model();
        int shownLevels = 0;
        for (QModelIndex item = model->index(0, 0); item.isValid(); item = model->index(0, 0, item)) {
            ++shownLevels;
            const bool last = model->rowCount(item) == 0;
            // Only the deepest folder shown says it, in its name and its tool tip.
            EXPECT_EQ(model->data(item).toString(),
                      last ? QStringLiteral("d (deeper levels left out)") : QStringLiteral("d"))
                << shownLevels;
            EXPECT_EQ(model->data(item, Qt::ToolTipRole).toString().isEmpty(), !last) << shownLevels;
        }
        EXPECT_EQ(shownLevels, count);
        EXPECT_GE(tree.PathAt(count - 1).size(), std::size_t{PATH_MAX} - 2);
        tree.Refresh();
        EXPECT_EQ(tree.ItemCount(), count);
    }
    RemoveDeepLibrary(root);
}

} // namespace
