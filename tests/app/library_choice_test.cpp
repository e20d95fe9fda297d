// Judging the library folder a start is given, and the words Quillbox says about a wrong one.
#include "app/library_choice.h"

#include "platform/path_separator.h"

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A folder, a file and a name that exists nowhere, side by side.
class LibraryChoiceTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so the tests share no files. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // Native separators and one at the end, so that the paths built from it can be compared as
        // plain strings with what the functions return.
        base_ = QDir::toNativeSeparators(temp_.path()).toStdString() + platform::PathSeparator();
        // The blank in the name checks that a path with spaces comes through whole.
        folder_ = base_ + "My Snippets";
        file_ = base_ + "Snippets.pb";
        missing_ = base_ + "gone";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_)));
        // The stream is a temporary and closes at the end of this statement, so the file is on
        // disk before a test looks at it. Nothing is created for missing_.
        std::ofstream(file_, std::ios::binary) << "; a source, not a library\r\n";
    }

    QTemporaryDir temp_;
    std::string base_, folder_, file_, missing_;
};

// Judges pairs of argument and remembered folder. A wrong argument is reported as it is, even with
// a good remembered folder at hand; that one is looked at when the argument is empty, and its
// faults have problem values of their own.
TEST_F(LibraryChoiceTest, TheArgumentWinsAndTheRememberedFolderServesOnlyWithoutOne)
{
    struct Case {
        const char* name;
        std::string argument, remembered;
        LibraryProblem problem;
        std::string path;
    };
    const std::string slash(1, platform::PathSeparator());
    const std::vector<Case> rows = {
        {"GivenFolder", folder_, "", LibraryProblem::None, folder_},
        {"GivenFolderWithSeparator", folder_ + slash, "", LibraryProblem::None, folder_ + slash},
        {"GivenFolderOverRemembered", folder_, file_, LibraryProblem::None, folder_},
        {"GivenMissing", missing_, "", LibraryProblem::Missing, missing_},
        {"GivenMissingDoesNotFallBack", missing_, folder_, LibraryProblem::Missing, missing_},
        {"GivenFile", file_, folder_, LibraryProblem::NotAFolder, file_},
        {"NothingAtAll", "", "", LibraryProblem::NotGiven, ""},
        {"RememberedFolder", "", folder_, LibraryProblem::None, folder_},
        {"RememberedGone", "", missing_, LibraryProblem::RememberedMissing, missing_},
        {"RememberedNowAFile", "", file_, LibraryProblem::RememberedNotAFolder, file_},
    };
    for (const Case& row : rows) {
        const LibraryJudgement judgement = JudgeLibraryFolder(row.argument, row.remembered);
        EXPECT_EQ(judgement.problem, row.problem) << row.name;
        // The path comes back exactly as given, a separator at its end included, and also when it
        // is wrong, so that the message can name it.
        EXPECT_EQ(judgement.path, row.path) << row.name;
    }
}

// Pairs each problem with the words that set it apart, then checks what the messages share: the
// place where the folder is set and, if there is a path, the path itself.
TEST_F(LibraryChoiceTest, EveryProblemNamesItsPathAndWhereTheFolderIsSet)
{
    struct Case {
        LibraryProblem problem;
        std::string path;
        const char* says;
    };
    const std::vector<Case> rows = {
        {LibraryProblem::NotGiven, "", "without a library folder"},
        {LibraryProblem::Missing, missing_, "does not exist"},
        {LibraryProblem::NotAFolder, file_, "is a file, not a folder"},
        {LibraryProblem::RememberedMissing, missing_, "does not exist any more"},
        {LibraryProblem::RememberedNotAFolder, file_, "is now a file"},
    };
    for (const Case& row : rows) {
        const QString text = LibraryProblemText({row.problem, row.path});
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Arguments field"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Configure Tools"))) << text.toStdString();
        // NotGiven has no path to quote.
        if (!row.path.empty())
            EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(QString::fromStdString(row.path))))
                << text.toStdString();
    }
    // Without a problem there is nothing to say, even though a path is passed.
    EXPECT_TRUE(LibraryProblemText({LibraryProblem::None, folder_}).isEmpty());
}

// Climbs from the given path to the first folder that exists. For gone/deeper/still under the
// base, none of the three exists, so the base is the answer; a file is passed over just like a
// missing name.
TEST_F(LibraryChoiceTest, TheChooserOpensInTheNearestFolderThatExists)
{
    const std::string slash(1, platform::PathSeparator());
    struct Case {
        const char* name;
        std::string path, expected;
    };
    // The base is expected with the separator at its end, as SetUp built it. A relative name with
    // no existing folder above it in the text gives an empty string, not the current folder.
    const std::vector<Case> rows = {
        {"TheFolderItself", folder_, folder_},
        {"AboveAMissingOne", missing_ + slash + "deeper" + slash + "still", base_},
        {"AboveAMissingOneWithSeparators", missing_ + slash + slash, base_},
        {"TheFilesFolder", file_, base_},
        {"BelowAFile", file_ + slash + "inner", base_},
        {"RelativeAndGone", "no-such-folder-here", ""},
        {"Nothing", "", ""},
    };
    for (const Case& row : rows)
        EXPECT_EQ(NearestExistingFolder(row.path), row.expected) << row.name;
}

} // namespace
