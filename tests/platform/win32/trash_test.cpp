// The Recycle Bin under Wine, which keeps it in the host's freedesktop trash: what goes, what is told, what stays.
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

// Wine reads its trash's place once, on first use, from XDG_DATA_HOME when
// that is a Unix path: one temporary folder under /tmp (Wine's drive Z:)
// serves for the library and the trash, and every step runs in one test.
TEST(RecycleBin, TakesWholeNeverOverwritesAndTellsFailure)
{
    QTemporaryDir temp(QStringLiteral("Z:/tmp/quillbox-bin-XXXXXX"));
    if (!temp.isValid())
        GTEST_SKIP() << "no drive Z: for the host's /tmp (not under Wine)";
    const QString unix = temp.path().mid(2); // Z:/tmp/... is /tmp/... on the host
    qputenv("XDG_DATA_HOME", unix.toUtf8());
    const QString lib = temp.path() + QStringLiteral("/lib/");
    const QString files = temp.path() + QStringLiteral("/Trash/files/");
    ASSERT_TRUE(QDir().mkpath(lib + QStringLiteral("Old/inner")));
    std::string why;

    // A file, and a second one of the same name: both lie in the bin, neither overwritten.
    for (const QByteArray bytes : {QByteArray("first"), QByteArray("second")}) {
        ASSERT_TRUE(Write(lib + QStringLiteral("Net.pb"), bytes));
        ASSERT_EQ(platform::MoveToTrash(Native(lib + QStringLiteral("Net.pb")), why), platform::TrashOutcome::Trashed)
            << why;
        EXPECT_FALSE(QFile::exists(lib + QStringLiteral("Net.pb")));
    }
    QStringList contents;
    for (const QString& name : QDir(files).entryList(QDir::Files))
        contents << QString::fromUtf8(Read(files + name));
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    // A folder goes whole, its read-only file with it.
    ASSERT_TRUE(Write(lib + QStringLiteral("Old/inner/locked.pb"), "locked"));
    QFile::setPermissions(lib + QStringLiteral("Old/inner/locked.pb"), QFile::ReadOwner);
    EXPECT_EQ(platform::MoveToTrash(Native(lib + QStringLiteral("Old\\")), why), platform::TrashOutcome::Trashed)
        << why;
    EXPECT_FALSE(QFileInfo::exists(lib + QStringLiteral("Old")));
    EXPECT_EQ(Read(files + QStringLiteral("Old/inner/locked.pb")), "locked");

    // A bin whose info folder can take no file: Wine reports success and
    // leaves the file where it is; the check sees it, and the file stays.
    ASSERT_TRUE(QDir(temp.path() + QStringLiteral("/Trash/info")).removeRecursively());
    ASSERT_TRUE(Write(temp.path() + QStringLiteral("/Trash/info"), "a file, no folder"));
    ASSERT_TRUE(Write(lib + QStringLiteral("Kept.pb"), "kept"));
    EXPECT_EQ(platform::MoveToTrash(Native(lib + QStringLiteral("Kept.pb")), why), platform::TrashOutcome::NoTrash);
    EXPECT_EQ(Read(lib + QStringLiteral("Kept.pb")), "kept");

    EXPECT_EQ(platform::MoveToTrash(Native(lib + QStringLiteral("Gone.pb")), why), platform::TrashOutcome::NoTrash);
}

} // namespace
