// The local application-data folder keeps the caches: made there, and none where it cannot be.
#include "platform/cache_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

// Points LOCALAPPDATA at temporary folders and checks the path CacheFolder returns, closing
// backslash included, and that the folder is there afterwards. The variable changes between calls,
// so each result has to follow its current value.
TEST(CacheFolder, InTheLocalApplicationDataOrNone)
{
    const QByteArray old = qgetenv("LOCALAPPDATA");
    QTemporaryDir dir;
    const std::string base = QDir::toNativeSeparators(dir.path()).toStdString();
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(base));
    EXPECT_EQ(platform::CacheFolder(), base + "\\Quillbox\\");
    EXPECT_TRUE(QDir(dir.path() + "/Quillbox").exists());
    EXPECT_EQ(platform::CacheFolder(), base + "\\Quillbox\\") << "an existing folder is taken as it is";

    QTemporaryDir other;
    QFile file(other.path() + "/Quillbox");
    // Opening for writing is enough to create the file and occupy the name.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(other.path()).toLocal8Bit());
    EXPECT_EQ(platform::CacheFolder(), "") << "a file where the folder would be";
    qputenv("LOCALAPPDATA", old);
}

} // namespace
