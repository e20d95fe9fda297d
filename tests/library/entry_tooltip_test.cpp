// What the tree shows of an entry besides its name: the description as its tooltip, and the mark of an include.
#include "library/source_tree.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Asks the tree's model for the tooltip and icon of two entries, before and after one is marked as
// included. The fixture writes both files first and then builds the tree, which has them listed as
// soon as it is constructed.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class EntryTooltip : public ::testing::Test {
protected:
    // Net.pbi becomes item 0 and Plain.pb item 1, the numbers the test uses. The count is checked
    // here so that those rows exist.
    void SetUp() override
    {
        Write(dir_.filePath("Net.pbi"), "\xEF\xBB\xBF; Fetches pages.\r\n; Needs the network.\r\nProcedure F()\r\n");
        Write(dir_.filePath("Plain.pb"), "x = 1 ; no description\r\n");
        tree_ = std::make_unique<SourceTree>(2, &window_, QDir::toNativeSeparators(dir_.path() + "/").toStdString());
        ASSERT_EQ(tree_->ItemCount(), 2);
    }

    QVariant Data(int item, int role)
    {
        QAbstractItemModel* model = tree_->Control()->model();
        return model->data(model->index(item, 0), role);
    }

    // Members are destroyed in reverse order: the tree goes before the window it was given, and
    // the folder goes last.
    QTemporaryDir dir_;
    QWidget window_;
    std::unique_ptr<SourceTree> tree_;
};

TEST_F(EntryTooltip, DescriptionAndIncludeLine)
{
    EXPECT_EQ(Data(0, Qt::ToolTipRole).toString(), QStringLiteral("Fetches pages.\nNeeds the network."));
    EXPECT_FALSE(Data(1, Qt::ToolTipRole).isValid());
    // Icons are compared by cacheKey, which copies of one icon share. This one is the unmarked
    // state to compare with.
    const QIcon plain = Data(0, Qt::DecorationRole).value<QIcon>();

    // Spelled another way than the tree spells it: the same file.
    const std::string net = tree_->PathAt(0);
    // Puts "./" before the file name: "/t/Net.pbi" has cut 3 and becomes "/t/./Net.pbi". The
    // separator is copied from the path itself, so it is the platform's own.
    const std::size_t cut = net.size() - std::string("Net.pbi").size();
    const std::string other = net.substr(0, cut) + "." + net.substr(cut - 1, 1) + "Net.pbi";
    tree_->MarkIncluded({{other, 12}});
    EXPECT_EQ(tree_->IncludedLine(net), 12);
    EXPECT_EQ(tree_->IncludedLine(tree_->PathAt(1)), 0);
    EXPECT_EQ(Data(0, Qt::ToolTipRole).toString(),
              QStringLiteral("Included at line 12\n\nFetches pages.\nNeeds the network."));
    EXPECT_NE(Data(0, Qt::DecorationRole).value<QIcon>().cacheKey(), plain.cacheKey());
    EXPECT_EQ(Data(1, Qt::DecorationRole).value<QIcon>().cacheKey(), plain.cacheKey());

    // The marks outlive a new scan.
    tree_->Refresh();
    EXPECT_EQ(tree_->IncludedLine(net), 12);
    // The new list replaces the old marks, so an empty one clears them and the line is 0 again.
    tree_->MarkIncluded({});
    EXPECT_EQ(tree_->IncludedLine(net), 0);
}

} // namespace
