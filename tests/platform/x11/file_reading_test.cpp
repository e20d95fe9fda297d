// Reading files by path: only regular files are read, nothing waits for a pipe, and no read goes past its limit.
#include "platform/file_system.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Puts two ways of reading side by side: ReadFileStart hands pieces to a taker up to a limit and
// tells whether more is left, while ReadFileBytes delivers a file whole or not at all. ReadStart
// gathers the pieces of the first into a Read, so that one table can state what both should give.
// The fixture supplies a temporary folder for the files, pipes and sockets.
struct Read {
    bool ok = false;
    std::string bytes;
    bool more = false;
};

// The taker accepts every piece, so only the limit, the end of the file or a failure ends the
// read. Each piece is copied at once, so nothing depends on how long its memory lasts.
Read ReadStart(const std::string& path, std::size_t limit)
{
    Read read;
    read.ok = platform::ReadFileStart(
        path, limit,
        [&read](std::string_view piece) {
            read.bytes.append(piece);
            return true;
        },
        read.more);
    return read;
}

class FileReading : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    std::string Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)).toStdString(); }

    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned.
    std::string Write(const char* name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir folder_;
};

TEST_F(FileReading, OnlyRegularFilesAreReadAndNothingWaits)
{
    const std::string fifo = Path("pipe.pb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = Path("link to pipe.pb");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    const std::string socketPath = Path("socket.pb");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy writes no closing zero; the path must be shorter than the array so that a zero from the
    // initialization remains behind it.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder; nobody needs to listen on it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        const char* name;
        std::string path;
    } refused[] = {
        // Nobody writes into the pipe: opening it the plain way would wait for good.
        {"named pipe", fifo},
        {"link to a named pipe", link},
        {"socket", socketPath},
        {"endless device", "/dev/zero"},
        {"folder", folder_.path().toStdString()},
        {"missing file", Path("missing.pb")},
        {"empty path", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadStart(c.path, 1 << 20).ok);
        // Not empty, so that the check below shows that a refused read clears the string.
        std::string bytes = "old";
        EXPECT_FALSE(platform::ReadFileBytes(c.path, bytes, 1 << 20));
        EXPECT_EQ(bytes, "");
    }
    ::close(listener);
}

TEST_F(FileReading, ReadsStopAtTheLimit)
{
    const std::string ten = Write("ten.pb", "0123456789");
    const struct {
        const char* name;
        std::string path;
        std::size_t limit;
        std::string bytes; // what ReadFileStart hands over
        // True only if bytes remain past the limit: ten bytes with a limit of 10 leave none, with
        // a limit of 9 they leave one.
        bool more;
        bool whole; // ReadFileBytes takes the file
    } cases[] = {
        {"limit above the size", ten, 11, "0123456789", false, true},
        {"no limit at all", ten, SIZE_MAX, "0123456789", false, true},
        {"limit at the size", ten, 10, "0123456789", false, true},
        {"limit below the size", ten, 9, "012345678", true, false},
        {"empty file", Write("empty.pb", ""), 4, "", false, true},
        // Files under /proc report no size and hold more than this.
        {"file that reports no size", "/proc/self/status", 16, "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadStart(c.path, c.limit);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.more, c.more);
        // The text of the /proc file is not known beforehand. Its row has no bytes but expects
        // more, and so only the count is checked, here 16.
        if (c.bytes.empty() && c.more)
            EXPECT_EQ(read.bytes.size(), c.limit);
        else
            EXPECT_EQ(read.bytes, c.bytes);
        std::string bytes;
        EXPECT_EQ(platform::ReadFileBytes(c.path, bytes, c.limit), c.whole);
        // No partial result is allowed: with a limit of 9 ReadStart has nine bytes, but
        // ReadFileBytes returns false and an empty string.
        EXPECT_EQ(bytes, c.whole ? read.bytes : "");
    }
}

// The file has 1 MiB and the limit is 2 MiB, so neither can end the read after two pieces; only
// the taker's answer does. Such an end still counts as success, with more set for the bytes not
// taken.
TEST_F(FileReading, ATakerThatHasEnoughEndsTheRead)
{
    const std::string path = Write("long.pb", std::string(1 << 20, 'x'));
    std::size_t taken = 0;
    int pieces = 0;
    bool more = false;
    EXPECT_TRUE(platform::ReadFileStart(
        path, 1 << 21,
        [&](std::string_view piece) {
            taken += piece.size();
            // Counts first and then compares: the first piece gives 1 < 2 and asks for another,
            // the second gives 2 < 2 and stops.
            return ++pieces < 2;
        },
        more));
    EXPECT_EQ(pieces, 2);
    EXPECT_LT(taken, std::size_t{1} << 20);
    EXPECT_TRUE(more);
}

} // namespace
