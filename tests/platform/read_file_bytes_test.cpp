// Reading a library file: only regular files are read, and nothing waits on a pipe or a device.
#include "platform/file_system.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ReadFileBytes, ReadsRegularFilesOnlyAndNeverWaits)
{
    QTemporaryDir temp;
    const std::string fifo = temp.path().toStdString() + "/Pipe.pb";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string bytes = "old";
    // Without a writer, opening the pipe for reading would wait for good.
    EXPECT_FALSE(platform::ReadFileBytes(fifo, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(platform::ReadFileBytes(temp.path().toStdString(), bytes));
    EXPECT_FALSE(platform::ReadFileBytes("/dev/null", bytes));
}

} // namespace
