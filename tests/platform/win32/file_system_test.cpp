// Files by UTF-8 path through the wide Win32 calls: names outside the ANSI
// code page, new files that never replace, saves that leave no trace, and
// devices that are never read.
#include "platform/directory_listing.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives each test a temporary folder of its own, in which the platform calls create, read, save,
// list and delete files. Path builds the native paths for these calls, and Names lists what the
// folder holds afterwards. Comparing the whole listing, not just return values, also reveals a
// file that should not be there.
class Win32Files : public ::testing::Test {
protected:
    // The name is appended as it is, so it may lead deeper with backslashes, as "Doomed\\Inner"
    // does.
    std::string Path(const char* name) const
    {
        return QDir::toNativeSeparators(dir_.path()).toStdString() + "\\" + name;
    }
    // A folder's name gets a closing backslash, so that Sub comes out as "Sub\\" and cannot pass
    // for a file.
    std::vector<std::string> Names() const
    {
        platform::FolderListing listing(QDir::toNativeSeparators(dir_.path()).toStdString());
        std::vector<platform::ListedName> names;
        listing.ReadNames(names);
        std::vector<std::string> out;
        for (const auto& name : names)
            out.push_back(name.name + (name.isFolder ? "\\" : ""));
        // Wine lists in the Linux file system's order, NTFS in its own.
        std::sort(out.begin(), out.end());
        return out;
    }

    QTemporaryDir dir_;
};

TEST_F(Win32Files, NamesOutsideTheAnsiCodePageKeepTheirCharacters)
{
    // Greek, CJK and an emoji: none of them in Windows-1252.
    const std::string name = "\xce\xb1\xce\xb2 \xe6\xbc\xa2 \xf0\x9f\x98\x80.pb";
    ASSERT_TRUE(platform::CreateNewFile(Path(name.c_str()), "; x\r\n"));
    ASSERT_TRUE(platform::CreateFolder(Path("Sub")));
    // The sort goes by unsigned bytes: the S is 0x53 and the Greek name begins with 0xCE, so the
    // folder comes first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Sub\\", name}));
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(Path(name.c_str()), bytes, 1000));
    EXPECT_EQ(bytes, "; x\r\n");
    // The size is in bytes: semicolon, space, x, CR and LF make 5.
    EXPECT_EQ(platform::PathSize(Path(name.c_str())), 5);
    EXPECT_EQ(platform::PathSize(Path("Sub")), platform::kPathIsFolder);
}

TEST_F(Win32Files, ANewFileNeverReplacesAndASaveLeavesNothingBeside)
{
    ASSERT_TRUE(platform::CreateNewFile(Path("a.pb"), "old"));
    EXPECT_FALSE(platform::CreateNewFile(Path("a.pb"), "new"));
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(Path("a.pb"), bytes, 1000));
    EXPECT_EQ(bytes, "old");

    ASSERT_TRUE(platform::WriteFileAtomically(Path("Quillbox.ini"), "first"));
    ASSERT_TRUE(platform::WriteFileAtomically(Path("Quillbox.ini"), "second"));
    ASSERT_TRUE(platform::ReadFileBytes(Path("Quillbox.ini"), bytes, 1000));
    EXPECT_EQ(bytes, "second");
    // The full list after two saves: a temporary file left by either of them would appear here.
    // Capital Q sorts before a.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Quillbox.ini", "a.pb"}));
    EXPECT_FALSE(platform::WriteFileAtomically(Path("missing\\Quillbox.ini"), "x"));
}

TEST_F(Win32Files, ReadOnlyFilesStayAndFoldersGoWithTheirContents)
{
    ASSERT_TRUE(platform::CreateFolder(Path("Doomed")));
    ASSERT_TRUE(platform::CreateFolder(Path("Doomed\\Inner")));
    ASSERT_TRUE(platform::CreateNewFile(Path("Doomed\\Inner\\x.pb"), "x"));
    ASSERT_TRUE(platform::CreateNewFile(Path("frozen.pb"), "x"));
    // With no write permission left, Qt sets the file's read-only attribute, which the deletion
    // has to respect.
    QFile::setPermissions(QString::fromStdString(Path("frozen.pb")), QFileDevice::ReadOwner);
    EXPECT_FALSE(platform::DeleteFile(Path("frozen.pb")));
    // Doomed still holds Inner and its file, so the call has to empty the tree from the inside
    // before the folder can go.
    EXPECT_TRUE(platform::DeleteFolderTree(Path("Doomed")));
    EXPECT_EQ(platform::PathSize(Path("Doomed")), platform::kPathMissing);
    EXPECT_EQ(Names(), (std::vector<std::string>{"frozen.pb"}));
}

TEST_F(Win32Files, DevicesAreNeverRead)
{
    // Filled at the start, so the first refused read shows that a failure empties the string.
    std::string bytes = "left over";
    for (const char* device : {"NUL", "CON", "\\\\.\\NUL", "COM1"}) {
        EXPECT_FALSE(platform::ReadFileBytes(device, bytes, 1000)) << device;
        EXPECT_TRUE(bytes.empty()) << device;
    }
    EXPECT_FALSE(platform::ReadFileBytes(QDir::toNativeSeparators(dir_.path()).toStdString(), bytes, 1000));
}

} // namespace
