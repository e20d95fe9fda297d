// Delete under Wine when the Recycle Bin cannot be had: the shell would delete for good without a word.
#include "library/file_operations.h"
#include "library/scripted_user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Wine takes its trash's place once, on first use, from XDG_DATA_HOME; there
// a file stands where the trash's folder should be, so there is none. No
// other case of this program uses the trash under Wine.
TEST(RecycleBinMissing, DeleteTellsAndAsksBeforeDeletingForGood)
{
    QTemporaryDir temp(QStringLiteral("Z:/tmp/quillbox-nobin-XXXXXX"));
    if (!temp.isValid())
        GTEST_SKIP() << "no drive Z: for the host's /tmp (not under Wine)";
    qputenv("XDG_DATA_HOME", temp.path().mid(2).toUtf8());
    ASSERT_TRUE(Write(temp.path() + QStringLiteral("/Trash"), "a file, no folder"));
    const QString lib = QDir::toNativeSeparators(temp.path() + QStringLiteral("/lib/"));
    ASSERT_TRUE(QDir().mkpath(lib + QStringLiteral("Sub")));
    ASSERT_TRUE(Write(lib + QStringLiteral("Net.pb"), "net"));
    ASSERT_TRUE(Write(lib + QStringLiteral("Net_Example.pb"), "example"));

    library::ScriptedUserDialogs dialogs;
    library::FileOperations operations(
        dialogs, [](const std::string&) {}, lib.toStdString());
    for (const QString& item : {lib + QStringLiteral("Net.pb"), lib + QStringLiteral("Sub\\")}) {
        SCOPED_TRACE(item.toStdString());
        dialogs.Forget();
        dialogs.AnswerYesNo(true);
        dialogs.AnswerYesNo(false);
        const bool isEntry = item.endsWith(QStringLiteral(".pb"));
        EXPECT_FALSE(operations.DeleteEntry(item.toStdString(),
                                            isEntry ? (lib + QStringLiteral("Net_Example.pb")).toStdString() : ""));
        ASSERT_EQ(dialogs.ShownDialogs().size(), 2u);
        EXPECT_TRUE(dialogs.ShownDialogs()[1].text.contains(QStringLiteral("cannot be moved to the trash")));
        EXPECT_TRUE(QFileInfo::exists(item));
    }
    EXPECT_TRUE(QFile::exists(lib + QStringLiteral("Net_Example.pb")));
}

} // namespace
