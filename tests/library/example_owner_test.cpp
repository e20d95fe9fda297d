// The example that a rename rewrites keeps its owner when root renames a user's library.
#include "library/file_operations.h"
#include "library/scripted_user_dialogs.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Renames an entry as root and checks that the example beside it, which is renamed and has its
// include line rewritten, still belongs to the user and group it had.
TEST(ExampleOwner, ARewrittenExampleKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string lib = temp.path().toStdString() + "/";
    std::ofstream(lib + "Net.pbi") << "; net\r\n";
    std::ofstream(lib + "Net_Example.pbi") << "\xEF\xBB\xBFXIncludeFile \"Net.pbi\"\r\n";
    // The ids differ from each other, so a swap would show, and from root's 0, which a file newly
    // made by this process would normally get.
    ASSERT_EQ(::chown((lib + "Net_Example.pbi").c_str(), 4321, 4322), 0);

    library::ScriptedUserDialogs dialogs;
    // Queued before the rename, which takes the new name from the dialogs.
    dialogs.AnswerText("Web.pbi");
    library::FileOperations operations(
        dialogs, [](const std::string&) {}, lib);
    ASSERT_EQ(operations.RenameEntry(lib + "Net.pbi", lib + "Net_Example.pbi"), lib + "Web.pbi");
    struct stat st {};
    ASSERT_EQ(::stat((lib + "Web_Example.pbi").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    std::ifstream in(lib + "Web_Example.pbi", std::ios::binary);
    // Only the name in the include line changes; the byte order mark and the CR LF stay.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\xEF\xBB\xBFXIncludeFile \"Web.pbi\"\r\n");
}

} // namespace
