// The library operations on a fixture library, with the dialogs answered from a script.
#include "library/entry_names.h"
#include "library/file_operations.h"
#include "library/pair_move.h"
#include "platform/folder_handle.h"
#include "library/scripted_user_dialogs.h"
#include "library/entry_names.h"
#include "library/source_tree.h"
#include "platform/path_separator.h"
#include "settings/ide_preferences.h"
#include "tests/glib_trash_leaks.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using library::ScriptedUserDialogs;

namespace {

// Runs library::FileOperations on a small library in a temporary folder and checks the files on
// disk, the dialogs shown and the paths passed to the open callback. A test queues its answers on
// the scripted dialogs first, calls the operation, then compares its result with the disk. The
// answers are used in the order they were queued, so a question that gets an extra or missing
// answer shifts the ones after it. The fixture builds a new library for each test, but the trash
// and the new-file encoding belong to the whole process, so SetUp and TearDown reset both.
void Write(const std::string& path, const std::string& bytes)
{
    // Binary mode writes the \r\n pairs and byte-order marks exactly as given. The unnamed stream
    // closes at the end of the statement, so the bytes are on disk before the next operation looks
    // at the file. A file that is already there is truncated and keeps its hard links.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path)
{
    // A file that cannot be opened reads as "", the same as an empty one. A check that has to tell
    // the two apart needs fs::exists beside it.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file that an example's include line names, looked up beside the example; "" when it names none.
std::string IncludedFile(const std::string& example)
{
    const std::string text = Read(example);
    const std::string start = "XIncludeFile \"";
    const auto open = text.find(start);
    // When the keyword is missing, npos is passed on to close, so the one test below covers both a
    // missing include line and a missing closing quote.
    const auto close = open == std::string::npos ? open : text.find('"', open + start.size());
    if (close == std::string::npos)
        return {};
    // The name is cut out as raw bytes. With a three-byte mark before XIncludeFile "Tools.pb",
    // open is 3 and start has 14 bytes, so the name begins at 17; the closing quote is at 25, and
    // 25 - 3 - 14 gives the 8 bytes of Tools.pb.
    const fs::path named =
        fs::path(example).parent_path() / text.substr(open + start.size(), close - open - start.size());
    // Asking the disk is the real check: an include line whose bytes differ from the file's name,
    // for instance through a wrong encoding, finds no file and gives "".
    return fs::is_regular_file(named) ? named.string() : std::string();
}

// Decodes UTF-8 for the expected dialog texts. It does not suit names that are not valid UTF-8,
// such as the Latin-1 ones further down, because their bytes would not survive the conversion.
QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The desktop's data folder and home of the whole test program, set before
// the trash is first used: GLib reads them once per process.
const std::string& DataFolder()
{
    // The initializer runs once, at the first call, and later calls just return the string. The
    // temporary folder is static as well, so that it lives until the program ends; as a plain
    // local it would be deleted as soon as the lambda returned.
    static const std::string data = [] {
        static QTemporaryDir home;
        const std::string folder = home.path().toStdString() + "/.local/share";
        fs::create_directories(folder);
        // The trash lies in the home folder, on the library's file system.
        qputenv("HOME", home.path().toUtf8());
        // This is the same folder that GLib would derive from HOME by default, so both variables
        // lead to one trash, at Trash/ below it.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder));
        return folder;
    }();
    return data;
}

// Googletest makes a new fixture object for each test, so the library, the recorded dialogs and
// the list of opened files start out empty every time.
class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no operation runs on paths
        // built from an invalid temporary folder.
        ASSERT_TRUE(temp_.isValid());
        fs::create_directories(lib_ + "Net");
        // The tests count on this exact stock: Tcp.pbi has an example beside it, while Udp.pbi and
        // Readme.pb have none.
        Write(lib_ + "Net/Tcp.pbi", "; tcp\r\n");
        Write(lib_ + "Net/Tcp_Example.pbi", "; tcp example\r\n");
        Write(lib_ + "Net/Udp.pbi", "; udp\r\n");
        Write(lib_ + "Readme.pb", "; readme\r\n");
        SetNewFileEncoding(FileEncoding::Utf8);
        // This is where the fixture first calls DataFolder(), so the environment is set before a
        // test body can delete anything.
        trash_ = DataFolder() + "/Trash/";
        // The trash outlives a single test, and a leftover Tcp.pbi would turn up in the next
        // test's Trashed(). The call also removes the plain file that BreakTrash puts in the
        // folder's place, and does nothing when there is neither.
        fs::remove_all(TrashFolder());
    }

    // The walk skips links because fs::permissions follows them: it would change a file outside
    // the temporary folder, or throw when the target is gone.
    void TearDown() override
    {
        // Put write permission back so that the temporary folder can go.
        for (const auto& item : fs::recursive_directory_iterator(base_))
            if (!item.is_symlink())
                fs::permissions(item.path(), fs::perms::owner_write, fs::perm_options::add);
        // The encoding setting is not part of the fixture, so Ansi is put back whatever a test
        // chose, for the tests that run afterwards.
        SetNewFileEncoding(FileEncoding::Ansi);
        fs::remove_all(TrashFolder());
    }

    // Cuts the final slash, so ".../Trash/" becomes ".../Trash". BreakTrash needs this form
    // because a path that ends in a slash cannot name a plain file.
    std::string TrashFolder() const { return trash_.substr(0, trash_.size() - 1); }

    // A file where the trash's folder (or one inside it) should be: no trash
    // can be made there.
    void BreakTrash(const std::string& below = "")
    {
        // Whatever stands there goes first, including items that an earlier step put in the trash,
        // so check them before calling this.
        fs::remove_all(TrashFolder());
        if (!below.empty())
            fs::create_directories(trash_);
        // With "" the file takes the place of Trash itself; with "info" the Trash folder is real,
        // made just above, and only its info folder is blocked.
        Write(below.empty() ? TrashFolder() : trash_ + below, "no folder");
    }

    // The names in the trash, each with its .trashinfo.
    std::vector<std::string> Trashed() const
    {
        std::vector<std::string> names;
        // There is no files folder before the first deletion or while the trash is broken. Without
        // this test the directory iterator would throw instead of giving an empty list.
        if (!fs::is_directory(trash_ + "files"))
            return names;
        for (const auto& item : fs::directory_iterator(trash_ + "files")) {
            const std::string name = item.path().filename().string();
            // A trashed item consists of two files, for example files/Tcp.pbi and
            // info/Tcp.pbi.trashinfo. A missing info file fails the test but does not stop the
            // listing.
            EXPECT_TRUE(fs::exists(trash_ + "info/" + name + ".trashinfo")) << name;
            names.push_back(name);
        }
        // A directory is read in no fixed order. Sorted by bytes, Tcp.pbi comes before
        // Tcp_Example.pbi, since '.' is lower than '_'; the expected lists are written in that
        // order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Counts everything recorded since the last Forget(), so earlier dialogs have to be forgotten
    // before the call under test.
    void ExpectOnlyDialog(ScriptedUserDialogs::Kind kind, const QString& title, const QString& text)
    {
        // The ASSERT protects the [0] below. It leaves this helper alone, and the calling test
        // goes on with its next line.
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
        EXPECT_EQ(dialogs_.ShownDialogs()[0].kind, kind);
        EXPECT_EQ(dialogs_.ShownDialogs()[0].title, title);
        EXPECT_EQ(dialogs_.ShownDialogs()[0].text, text);
    }

    // Members are initialized in the order they are declared: base_ needs temp_, lib_ needs base_,
    // and operations_ needs both dialogs_ and lib_. Changing the order would build paths from
    // members that do not exist yet.
    QTemporaryDir temp_;
    // Stays empty until SetUp fills it, so the trash helpers work only after that. It ends with a
    // slash.
    std::string trash_;
    std::string base_ = temp_.path().toStdString() + "/";
    std::string lib_ = base_ + "lib/";
    ScriptedUserDialogs dialogs_;
    std::vector<std::string> opened_;
    // The callback stands in for the editor: it records each path in the order of the calls, which
    // lets a test check what was opened and what came first.
    library::FileOperations operations_{dialogs_, [this](const std::string& path) { opened_.push_back(path); }, lib_};
};

// Takes the target folder from a real SourceTree instead of a written path, so the test also
// covers the agreement between the two: a selected folder stands for itself, and a selected file
// for the folder it lies in.
TEST_F(FileOperationsTest, NewFolderInsideAFolderAndBesideAFile)
{
    QWidget window;
    SourceTree tree(2, &window, lib_);
    tree.SelectIndex(0); // the folder Net/
    // Proves that row 0 really is Net/. If the tree's order changed, the test would stop here
    // instead of making folders in the wrong place.
    ASSERT_EQ(tree.GetSelectedPath(), lib_ + "Net" + platform::PathSeparator());
    dialogs_.AnswerText("Inner");
    EXPECT_EQ(operations_.NewFolder(tree.GetSelectedFolder()),
              tree.GetSelectedFolder() + "Inner" + platform::PathSeparator());
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
    const auto& asked = dialogs_.ShownDialogs()[0];
    EXPECT_EQ(asked.title, QStringLiteral("Quillbox - New Folder"));
    EXPECT_EQ(asked.text, QStringLiteral("Choose a name for the new folder:"));
    EXPECT_EQ(asked.defaultText, QStringLiteral("New Folder"));
    EXPECT_TRUE(fs::is_directory(lib_ + "Net/Inner"));

    // The new folder changed the disk, so the tree is read again before its item count is used to
    // reach the last row.
    tree.Refresh();
    tree.SelectIndex(tree.ItemCount() - 1); // the file Readme.pb at the top level
    ASSERT_EQ(tree.GetSelectedPath(), lib_ + "Readme.pb");
    dialogs_.AnswerText("New Folder");
    EXPECT_EQ(operations_.NewFolder(tree.GetSelectedFolder()), lib_ + "New Folder" + platform::PathSeparator());
    EXPECT_TRUE(fs::is_directory(lib_ + "New Folder"));

    // Nothing selected: no dialog at all.
    dialogs_.Forget();
    // With no selection the tree's paths go into four operations. Each has to give up before it
    // asks anything, which is why the earlier dialogs were forgotten just above.
    tree.SelectIndex(-1);
    EXPECT_EQ(operations_.NewFolder(tree.GetSelectedFolder()), "");
    EXPECT_EQ(operations_.NewSource(tree.GetSelectedFolder()), "");
    EXPECT_FALSE(operations_.DeleteEntry(tree.GetSelectedPath(), tree.GetSelectedExamplePath()));
    EXPECT_FALSE(operations_.OpenExample(tree.GetSelectedPath(), tree.GetSelectedExamplePath()));
    EXPECT_TRUE(dialogs_.ShownDialogs().empty());
    EXPECT_TRUE(opened_.empty());
}

TEST_F(FileOperationsTest, NewFolderNames)
{
    const struct {
        const char* name;
        // QString() is what a cancelled dialog returns. It differs from the row of blanks, which
        // is a typed answer that leaves no name once the blanks are dropped.
        QString typed;
        bool created;
        std::string folder; // what is on disk afterwards, when created
    } cases[] = {
        {"without trailing slash of the folder", QStringLiteral("Plain"), true, "Plain"},
        {"trailing blanks dropped", QStringLiteral("Spaced  "), true, "Spaced"},
        {"non-ascii", QStringLiteral("Caf\u00e9"), true, "Caf\xC3\xA9"},
        {"cancelled", QString(), false, ""},
        {"slash", QStringLiteral("a/b"), false, ""},
        {"question mark", QStringLiteral("what?"), false, ""},
        {"backslash", QStringLiteral("a\\b"), false, ""},
        {"control character", QStringLiteral("a\tb"), false, ""},
        {"pipe", QStringLiteral("a|b"), false, ""},
        {"only blanks", QStringLiteral("   "), false, ""},
        {"taken", QStringLiteral("Net"), false, ""},
    };
    for (const auto& c : cases) {
        dialogs_.Forget();
        // Comparing the number of entries shows that a refused name created nothing, under
        // whatever name. Folders from earlier rows stay: the count starts at 2, is 5 after the
        // three created ones, and remains 5 to the end.
        const auto before = std::distance(fs::directory_iterator(lib_), fs::directory_iterator());
        dialogs_.AnswerText(c.typed);
        // The folder is passed without its final slash, and the result still has to come back with
        // one separator before the new name and one after it.
        EXPECT_EQ(operations_.NewFolder(base_ + "lib"),
                  c.created ? base_ + "lib" + platform::PathSeparator() + c.folder + platform::PathSeparator() : "")
            << c.name;
        EXPECT_EQ(dialogs_.ShownDialogs().size(), 1u) << c.name << ": no message follows";
        const auto after = std::distance(fs::directory_iterator(lib_), fs::directory_iterator());
        EXPECT_EQ(after, before + (c.created ? 1 : 0)) << c.name;
        if (c.created)
            EXPECT_TRUE(fs::is_directory(lib_ + c.folder)) << c.name;
    }
    // No answer is queued because the call must fail on the path itself: Readme.pb exists but is
    // not a folder.
    EXPECT_EQ(operations_.NewFolder(lib_ + "Readme.pb"), "") << "a file is no folder";
}

TEST_F(FileOperationsTest, NewSourceWritesSourceAndExampleBytes)
{
    // The UTF-8 byte-order mark. A new UTF-8 source consists of these three bytes alone, while a
    // new ANSI source is empty.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        FileEncoding encoding;
        // An extension pb, pbi or pbp is kept in the case it was typed; anything else gets .pb
        // added, not replaced. So Tools.txt becomes Tools.txt.pb, and its example
        // Tools.txt_Example.pb.
        QString typed;
        std::string file;    // below lib/Net/
        std::string example; // below lib/Net/
        std::string sourceBytes;
        // The include line holds the name as it is on disk, in UTF-8 here, even when the example
        // is ANSI. The encoding decides about the mark, not about the bytes of the name.
        std::string exampleBytes;
    } cases[] = {
        {"utf-8, typed extension kept", FileEncoding::Utf8, QStringLiteral("Tools.pb"), "Tools.pb", "Tools_Example.pb",
         bom, bom + "XIncludeFile \"Tools.pb\"\r\n\r\n"},
        {"ansi", FileEncoding::Ansi, QStringLiteral("Tools.pbi"), "Tools.pbi", "Tools_Example.pbi", "",
         "XIncludeFile \"Tools.pbi\"\r\n\r\n"},
        {"extension in any case", FileEncoding::Utf8, QStringLiteral("Tools.PbP"), "Tools.PbP", "Tools_Example.PbP",
         bom, bom + "XIncludeFile \"Tools.PbP\"\r\n\r\n"},
        {"another extension gets .pb", FileEncoding::Utf8, QStringLiteral("Tools.txt"), "Tools.txt.pb",
         "Tools.txt_Example.pb", bom, bom + "XIncludeFile \"Tools.txt.pb\"\r\n\r\n"},
        {"an extension's look-alike gets .pb", FileEncoding::Utf8, QStringLiteral("Tools.pbx"), "Tools.pbx.pb",
         "Tools.pbx_Example.pb", bom, bom + "XIncludeFile \"Tools.pbx.pb\"\r\n\r\n"},
        {"utf-8 non-ascii", FileEncoding::Utf8, QStringLiteral("Caf\u00e9"), "Caf\xC3\xA9.pb", "Caf\xC3\xA9_Example.pb",
         bom, bom + "XIncludeFile \"Caf\xC3\xA9.pb\"\r\n\r\n"},
        {"ansi non-ascii", FileEncoding::Ansi, QStringLiteral("Caf\u00e9 \u20ac"), "Caf\xC3\xA9 \xE2\x82\xAC.pb",
         "Caf\xC3\xA9 \xE2\x82\xAC_Example.pb", "", "XIncludeFile \"Caf\xC3\xA9 \xE2\x82\xAC.pb\"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // Each row starts with an empty folder, so that no file of an earlier row can block a name
        // or satisfy a check.
        fs::remove_all(lib_ + "Net");
        fs::create_directory(lib_ + "Net");
        dialogs_.Forget();
        opened_.clear();
        SetNewFileEncoding(c.encoding);
        // The order matters: the first answer goes to the question for the name, the second to the
        // offer of an example.
        dialogs_.AnswerText(c.typed);
        dialogs_.AnswerYesNo(true);
        const std::string source = lib_ + "Net/" + c.file;
        EXPECT_EQ(operations_.NewSource(lib_ + "Net/"), source) << c.name;
        const std::string example = lib_ + "Net/" + c.example;
        EXPECT_EQ(Read(source), c.sourceBytes) << c.name;
        EXPECT_EQ(Read(example), c.exampleBytes) << c.name;
        // Closes the circle: the name inside the example, looked up beside it, must lead back to
        // the source that was just created.
        EXPECT_EQ(IncludedFile(example), source) << c.name;
        // The example is opened first and the source after it.
        EXPECT_EQ(opened_, (std::vector<std::string>{example, source})) << c.name;
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u) << c.name;
        const auto& ask = dialogs_.ShownDialogs()[0];
        EXPECT_EQ(ask.title, QStringLiteral("Quillbox - New Source"));
        EXPECT_EQ(ask.text, QStringLiteral("Type in a name for the new file:"));
        EXPECT_EQ(ask.defaultText, QStringLiteral("New file"));
        // The question names the file as it was created, so Tools.txt appears with its added .pb.
        EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
                  QStringLiteral("An Example file does not exist for \"") + Q(c.file)
                      + QStringLiteral("\"! Do you want to create one?"));
    }
}

// The IDE's selection as a new source: the bytes as New Source writes them,
// the typed extension kept, no example offered and nothing opened.
TEST_F(FileOperationsTest, NewSourceHoldingWritesTheTextAlone)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The text is handed over as UTF-8. In the ANSI row the two bytes C3 A9 have to become the
    // single byte E9, unlike a file name, whose bytes stay as they are.
    const std::string text = "Procedure Caf\xC3\xA9()\r\nEndProcedure\r\n";
    const struct {
        const char* name;
        FileEncoding encoding;
        QString typed;
        std::string file;
        std::string bytes;
    } cases[] = {
        {"utf-8", FileEncoding::Utf8, QStringLiteral("Fetch.pbi"), "Fetch.pbi", bom + text},
        {"ansi", FileEncoding::Ansi, QStringLiteral("Cafe"), "Cafe.pb", "Procedure Caf\xE9()\r\nEndProcedure\r\n"},
    };
    for (const auto& c : cases) {
        dialogs_.Forget();
        opened_.clear();
        SetNewFileEncoding(c.encoding);
        dialogs_.AnswerText(c.typed);
        // The second argument is just the name offered in the dialog. In the ANSI row the user
        // types Cafe, and the file becomes Cafe.pb: the .pbi of the offered name is not carried
        // over.
        EXPECT_EQ(operations_.NewSourceHolding(lib_, QStringLiteral("Caf\u00e9.pbi"), text), lib_ + c.file) << c.name;
        EXPECT_EQ(Read(lib_ + c.file), c.bytes) << c.name;
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u) << c.name;
        EXPECT_EQ(dialogs_.ShownDialogs()[0].title, QStringLiteral("Quillbox - New Source"));
        EXPECT_EQ(dialogs_.ShownDialogs()[0].defaultText, QStringLiteral("Caf\u00e9.pbi"));
        EXPECT_TRUE(opened_.empty()) << c.name;
    }
    EXPECT_FALSE(fs::exists(lib_ + "Fetch_Example.pbi"));
    // A cancelled dialog gives "" here too.
    dialogs_.AnswerText(QString());
    EXPECT_EQ(operations_.NewSourceHolding(lib_, QStringLiteral("x.pb"), text), "");
}

TEST_F(FileOperationsTest, NewSourceNeverOverwrites)
{
    Write(lib_ + "Old.pb", "keep me");
    // Old has no extension, so the clash appears only once .pb is added. The test for an existing
    // file therefore has to use the finished name, not the typed one.
    dialogs_.AnswerText("Old");
    EXPECT_EQ(operations_.NewSource(lib_), "");
    // The question for the name and the failure message, and nothing more: after a failed creation
    // no example may be offered.
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].kind, ScriptedUserDialogs::Kind::Message);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              QStringLiteral("Couldn't create the file \"") + Q(lib_) + QStringLiteral("Old.pb\"!"));
    EXPECT_EQ(Read(lib_ + "Old.pb"), "keep me");
    EXPECT_FALSE(fs::exists(lib_ + "Old_Example.pb"));
    EXPECT_TRUE(opened_.empty());

    // Declining the example still creates and opens the source.
    dialogs_.Forget();
    dialogs_.AnswerText("Fresh");
    // No refuses the example, not the source, so the source's path is still returned and it is the
    // one file opened.
    dialogs_.AnswerYesNo(false);
    EXPECT_EQ(operations_.NewSource(lib_), lib_ + "Fresh.pb");
    EXPECT_FALSE(fs::exists(lib_ + "Fresh_Example.pb"));
    EXPECT_EQ(opened_, std::vector<std::string>{lib_ + "Fresh.pb"});
}

// Follows the example's path through its three states: given and opened at once, missing and
// offered, and impossible to create.
TEST_F(FileOperationsTest, OpenExample)
{
    // An existing example opens without a question.
    EXPECT_TRUE(operations_.OpenExample(lib_ + "Net/Tcp.pbi", lib_ + "Net/Tcp_Example.pbi"));
    EXPECT_TRUE(dialogs_.ShownDialogs().empty());
    EXPECT_EQ(opened_, std::vector<std::string>{lib_ + "Net/Tcp_Example.pbi"});

    // A missing one is offered; No changes nothing.
    opened_.clear();
    // The example's path is "" because the entry has none. No answer is queued either, and the
    // test counts on an unanswered question acting as No.
    EXPECT_FALSE(operations_.OpenExample(lib_ + "Net/Udp.pbi", ""));
    ExpectOnlyDialog(ScriptedUserDialogs::Kind::YesNo, QStringLiteral("Quillbox"),
                     QStringLiteral("An Example file does not exist for \"Udp.pbi\"! Do you want to create one?"));
    EXPECT_FALSE(fs::exists(lib_ + "Net/Udp_Example.pbi"));

    dialogs_.AnswerYesNo(true);
    // Stated again because the byte-order mark expected below depends on it.
    SetNewFileEncoding(FileEncoding::Utf8);
    EXPECT_TRUE(operations_.OpenExample(lib_ + "Net/Udp.pbi", ""));
    EXPECT_EQ(Read(lib_ + "Net/Udp_Example.pbi"), "\xEF\xBB\xBFXIncludeFile \"Udp.pbi\"\r\n\r\n");
    EXPECT_EQ(opened_, std::vector<std::string>{lib_ + "Net/Udp_Example.pbi"});

    // A folder in the example's place: the creation fails with the message.
    fs::create_directory(lib_ + "Readme_Example.pb");
    dialogs_.Forget();
    dialogs_.AnswerYesNo(true);
    EXPECT_FALSE(operations_.OpenExample(lib_ + "Readme.pb", ""));
    // The user had agreed, so the failure has to be told: first the question, then the message.
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              QStringLiteral("Couldn't create the file \"") + Q(lib_) + QStringLiteral("Readme_Example.pb\"!"));

    dialogs_.Forget();
    // A folder, a file that is gone and an empty path have no example to offer, so there must not
    // even be a question.
    for (const std::string& entry : {lib_ + "Net/", lib_ + "Gone.pb", std::string()})
        EXPECT_FALSE(operations_.OpenExample(entry, "")) << entry;
    EXPECT_TRUE(dialogs_.ShownDialogs().empty());
}

// An entry's name is bytes on disk, whatever the encoding of the example that includes it.
TEST_F(FileOperationsTest, ExampleIncludesTheEntryByItsBytes)
{
    const struct {
        const char* name;
        FileEncoding encoding;
        // The byte E9 followed by a dot is not valid UTF-8. A name that took the way through
        // QString::fromStdString would come back changed, and the include line would no longer
        // match the file.
        std::string entry; // below lib/
        std::string exampleBytes;
    } cases[] = {
        {"latin-1 name, ansi", FileEncoding::Ansi, "caf\xE9.pb", "XIncludeFile \"caf\xE9.pb\"\r\n\r\n"},
        {"latin-1 name, utf-8", FileEncoding::Utf8, "caf\xE9.pb", "\xEF\xBB\xBFXIncludeFile \"caf\xE9.pb\"\r\n\r\n"},
        {"utf-8 name, ansi", FileEncoding::Ansi, "Caf\xC3\xA9.pbi", "XIncludeFile \"Caf\xC3\xA9.pbi\"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const std::string entry = lib_ + c.entry;
        Write(entry, "; entry\r\n");
        SetNewFileEncoding(c.encoding);
        dialogs_.AnswerYesNo(true);
        ASSERT_TRUE(operations_.OpenExample(entry, "")) << c.name;
        // The path is derived from the entry by the library's own naming function, which also has
        // to leave bytes that are not UTF-8 alone.
        const std::string example = library::ExampleFileOf(entry);
        EXPECT_EQ(Read(example), c.exampleBytes) << c.name;
        EXPECT_EQ(IncludedFile(example), entry) << c.name;
        fs::remove(example);
        fs::remove(entry);
    }
}

TEST_F(FileOperationsTest, DeleteEntryTakesItsExample)
{
    const std::string entry = lib_ + "Net/Tcp.pbi";
    // Nothing is queued, which acts as No: both files must stay after the one question.
    EXPECT_FALSE(operations_.DeleteEntry(entry, lib_ + "Net/Tcp_Example.pbi"));
    ExpectOnlyDialog(ScriptedUserDialogs::Kind::YesNo, QStringLiteral("Quillbox"),
                     QStringLiteral("Are you sure you want to delete \"") + Q(entry) + QStringLiteral("\"?"));
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(lib_ + "Net/Tcp_Example.pbi"));

    dialogs_.AnswerYesNo(true);
    // One Yes covers the entry and its example; the example gets no question of its own.
    EXPECT_TRUE(operations_.DeleteEntry(entry, lib_ + "Net/Tcp_Example.pbi"));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(lib_ + "Net/Tcp_Example.pbi"));
    EXPECT_TRUE(fs::exists(lib_ + "Net/Udp.pbi"));
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"Tcp.pbi", "Tcp_Example.pbi"}));
    // The bytes show that the file was moved into the trash and not merely replaced there by an
    // empty one.
    EXPECT_EQ(Read(trash_ + "files/Tcp_Example.pbi"), "; tcp example\r\n");

    dialogs_.Forget();
    EXPECT_FALSE(operations_.DeleteEntry(entry, ""));
    EXPECT_TRUE(dialogs_.ShownDialogs().empty()) << "nothing to delete, nothing asked";
}

TEST_F(FileOperationsTest, DeleteFolderStaysInsideIt)
{
    // Hidden files, files the tree does not show, a nested folder and a link out.
    const std::string doomed = lib_ + "Doomed/";
    // Collects what a deletion based on the tree's own list would miss, and a link to a folder
    // outside, which a careless recursive delete would empty.
    fs::create_directories(doomed + ".cache/deep");
    Write(doomed + ".hidden", "x");
    Write(doomed + ".cache/deep/a.pb", "x");
    Write(doomed + "notes.txt", "x");
    Write(doomed + "Tcp_Example.pb", "x");
    fs::create_directories(base_ + "outside/inner");
    Write(base_ + "outside/inner/precious.pb", "precious");
    fs::create_directory_symlink(base_ + "outside", doomed + "out");

    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(doomed, ""));
    ExpectOnlyDialog(ScriptedUserDialogs::Kind::YesNo, QStringLiteral("Quillbox"),
                     QStringLiteral("Are you sure you want to delete \"") + Q(doomed) + QStringLiteral("\"?"));
    // symlink_status looks at the name itself. A plain exists follows links and would report a
    // link with a missing target as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(lib_ + "Doomed")));
    EXPECT_EQ(Read(base_ + "outside/inner/precious.pb"), "precious");
    // In one piece, the link inside as a link.
    EXPECT_EQ(Trashed(), std::vector<std::string>{"Doomed"});
    EXPECT_EQ(Read(trash_ + "files/Doomed/.cache/deep/a.pb"), "x");
    EXPECT_TRUE(fs::is_symlink(trash_ + "files/Doomed/out"));

    // A link shown as a folder goes as a link; what it leads to stays.
    fs::create_directory_symlink(base_ + "outside", lib_ + "Linked");
    dialogs_.AnswerYesNo(true);
    // On Linux a path that ends in a slash leads through a link to its target. The operation has
    // to drop the slash first, or it would act on the outside folder.
    EXPECT_TRUE(operations_.DeleteEntry(lib_ + "Linked/", ""));
    EXPECT_FALSE(fs::exists(fs::symlink_status(lib_ + "Linked")));
    EXPECT_EQ(Read(base_ + "outside/inner/precious.pb"), "precious");
    EXPECT_TRUE(fs::is_symlink(trash_ + "files/Linked"));
}

// The trash destroys nothing, so a folder goes whole, read-only files and
// all; deleting for good keeps them, and the folders above them.
TEST_F(FileOperationsTest, ReadOnlyFilesStayOnlyWhenDeletedForGood)
{
    const std::string old = lib_ + "Old/";
    // The tree is built twice, once for the trash and once for deleting for good, because the
    // first half moves it away.
    const auto makeOld = [&] {
        fs::create_directories(old + "keep");
        fs::create_directories(old + "gone");
        Write(old + "keep/locked.pb", "locked");
        fs::permissions(old + "keep/locked.pb", fs::perms::owner_write, fs::perm_options::remove);
        Write(old + "keep/loose.pb", "x");
        Write(old + "gone/x.pb", "x");
        Write(old + "top.pb", "x");
    };
    makeOld();
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(old, ""));
    EXPECT_FALSE(fs::exists(lib_ + "Old"));
    EXPECT_EQ(Trashed(), std::vector<std::string>{"Old"});
    EXPECT_EQ(Read(trash_ + "files/Old/keep/locked.pb"), "locked");
    EXPECT_EQ(Read(trash_ + "files/Old/gone/x.pb"), "x");

    // A read-only entry goes to the trash with its example.
    Write(lib_ + "Net/Udp_Example.pbi", "example");
    fs::permissions(lib_ + "Net/Udp.pbi", fs::perms::owner_write, fs::perm_options::remove);
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(lib_ + "Net/Udp.pbi", lib_ + "Net/Udp_Example.pbi"));
    // Old is still in the trash from the step before, so it belongs in this list.
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"Old", "Udp.pbi", "Udp_Example.pbi"}));

    // This also empties the trash; from here on the operations have to fall back to deleting for
    // good.
    BreakTrash();
    makeOld();
    // Two answers for one call: the first agrees to delete, the second to do it for good.
    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(true);
    // False, because something is left: locked.pb and the folders keep and Old above it. On Linux
    // a file's own missing write permission does not prevent its removal, so the operation has to
    // test for it itself.
    EXPECT_FALSE(operations_.DeleteEntry(old, ""));
    EXPECT_EQ(Read(old + "keep/locked.pb"), "locked");
    EXPECT_FALSE(fs::exists(old + "keep/loose.pb"));
    EXPECT_FALSE(fs::exists(old + "gone"));
    EXPECT_FALSE(fs::exists(old + "top.pb"));

    // For good, a read-only entry stays, and so does its example.
    Write(lib_ + "Net/Udp.pbi", "entry");
    Write(lib_ + "Net/Udp_Example.pbi", "example");
    fs::permissions(lib_ + "Net/Udp.pbi", fs::perms::owner_write, fs::perm_options::remove);
    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(true);
    // The example is writable and could have gone, but it stays so that the pair is not split.
    EXPECT_FALSE(operations_.DeleteEntry(lib_ + "Net/Udp.pbi", lib_ + "Net/Udp_Example.pbi"));
    EXPECT_EQ(Read(lib_ + "Net/Udp.pbi"), "entry");
    EXPECT_EQ(Read(lib_ + "Net/Udp_Example.pbi"), "example");
}

// Whatever keeps the trash from taking a file (no trash folder, an info
// folder that is a file, a name too long for its info file), the user is
// told and asked before anything goes for good; nothing is half done.
TEST_F(FileOperationsTest, WhatTheTrashCannotTakeIsDeletedForGoodOnlyAfterAsking)
{
    // A trash that fails would make Qt 6.4 put files into the current folder.
    const QString oldCurrent = QDir::currentPath();
    // Stray files would land in the temporary folder, where the check for a files folder further
    // down finds them. The current folder belongs to the whole process, so it is put back
    // afterwards.
    QDir::setCurrent(Q(base_));
    const std::string entry = lib_ + "Net/Tcp.pbi";
    const std::string example = lib_ + "Net/Tcp_Example.pbi";
    // The index is the dialog's place in the list, 1 where the ordinary question came first. Just
    // the start and the end of the text are compared, because the reason between them depends on
    // what went wrong.
    const auto expectAskedForGood = [&](std::size_t index, const std::string& path) {
        ASSERT_GT(dialogs_.ShownDialogs().size(), index);
        const auto& asked = dialogs_.ShownDialogs()[index];
        EXPECT_EQ(asked.kind, ScriptedUserDialogs::Kind::YesNo);
        EXPECT_EQ(asked.title, QStringLiteral("Quillbox"));
        EXPECT_TRUE(asked.text.startsWith(Q("\"" + path + "\" cannot be moved to the trash")))
            << asked.text.toStdString();
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral(".\nDelete it for good? This cannot be undone.")));
    };

    for (const std::string below : {"", "info"}) {
        SCOPED_TRACE(below.empty() ? "the trash is a file" : "its info folder is a file");
        BreakTrash(below);
        dialogs_.Forget();
        dialogs_.AnswerYesNo(true);
        // Yes to deleting but No to deleting for good: the entry and its example both have to be
        // where they were.
        dialogs_.AnswerYesNo(false);
        EXPECT_FALSE(operations_.DeleteEntry(entry, example));
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
        expectAskedForGood(1, entry);
        EXPECT_TRUE(fs::exists(entry));
        EXPECT_TRUE(fs::exists(example));
        EXPECT_TRUE(Trashed().empty());
    }

    // The trash is still broken from the last pass of the loop. Two answers are enough for two
    // files, so the question that names the entry also covers its example.
    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(entry, example));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(example));

    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(lib_ + "Net/", ""));
    EXPECT_FALSE(fs::exists(lib_ + "Net"));
    EXPECT_FALSE(fs::exists(base_ + "files"));
    QDir::setCurrent(oldCurrent);

    // The entry goes to the trash, but its example's name is too long for
    // an info file: the example goes for good only after its own question.
    fs::remove_all(TrashFolder());
    // A file name may have 255 bytes on the usual Linux file systems. 240 letters with .pb make
    // 243, and .trashinfo brings that to 253, which fits. With _Example.pb the name has 251 bytes
    // and is valid, but its info file would need 261.
    const std::string stem = lib_ + std::string(240, 'n');
    Write(stem + ".pb", "entry");
    Write(stem + "_Example.pb", "example");
    // No comes first because it leaves the example in place for the pass with Yes; the entry has
    // gone to the trash and is written again at the end of each pass.
    for (const bool yes : {false, true}) {
        dialogs_.Forget();
        dialogs_.AnswerYesNo(true);
        dialogs_.AnswerYesNo(yes);
        // True in both passes: the result tells that the entry is gone, even when the user keeps
        // the example.
        EXPECT_TRUE(operations_.DeleteEntry(stem + ".pb", stem + "_Example.pb"));
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
        expectAskedForGood(1, stem + "_Example.pb");
        EXPECT_FALSE(fs::exists(stem + ".pb"));
        EXPECT_EQ(fs::exists(stem + "_Example.pb"), !yes);
        Write(stem + ".pb", "entry");
    }
}

// An example that is a link, here to a file on another file system, goes to
// the trash as the link; the file it leads to stays.
TEST_F(FileOperationsTest, AnExampleThatIsALinkGoesAsTheLink)
{
    // Shared memory is normally a file system of its own on Linux. Trashing the target instead of
    // the link would have to cross from one to the other.
    QTemporaryDir other(QStringLiteral("/dev/shm/quillbox-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const std::string outside = other.path().toStdString() + "/shared.pbi";
    Write(outside, "shared");
    fs::create_symlink(outside, lib_ + "Net/Udp_Example.pbi");
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(lib_ + "Net/Udp.pbi", lib_ + "Net/Udp_Example.pbi"));
    // One question is enough: the link lies on the library's own file system, so there is no
    // reason to ask about deleting for good.
    EXPECT_EQ(dialogs_.ShownDialogs().size(), 1u);
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"Udp.pbi", "Udp_Example.pbi"}));
    EXPECT_TRUE(fs::is_symlink(trash_ + "files/Udp_Example.pbi"));
    EXPECT_EQ(Read(outside), "shared");
}

// Net.pbi appears twice, in the include line and in the comment after it. A rename may change the
// first and must leave the second, which a plain search and replace would not do.
const std::string kExampleBytes = "\xEF\xBB\xBFXIncludeFile \"Net.pbi\"\r\n\r\n; uses Net.pbi\r\n";

// A folder's new path ends with the separator the tree's paths end with.
std::string AsTreeSpellsIt(std::string path)
{
    // Only a final slash is changed, so file paths and the empty string pass through as they are.
    if (!path.empty() && path.back() == '/')
        path.back() = platform::PathSeparator();
    return path;
}

struct RenameRow {
    const char* name;
    std::string selected; // below lib/
    // QString() means the dialog was cancelled and nothing is said; an empty literal means it was
    // confirmed with no text, which brings a message.
    QString typed;
    std::string renamed;    // the new path below lib/, "" when nothing changed
    // Tested with isNull, so a row without a message needs a null string and not an empty one.
    QString message;        // the message shown after the dialog, if any
    // Takes a name the rename would need, to show that the file there is left alone. The default
    // lets the other rows leave it out.
    std::string stray = {}; // a file made below lib/ first
};

TEST_F(FileOperationsTest, RenameKeepsTheEntryWithItsExample)
{
    const QString none;
    // The length rows work around 255 bytes, and _Example adds 8. With 252 letters the entry
    // itself has 256; with 244 the entry has 248 but its example 256; with 243 they have 247 and
    // 255, so both fit.
    const RenameRow rows[] = {
        {"pair", "Net.pbi", QStringLiteral("Web.pbi"), "Web.pbi", none},
        {"cancelled", "Net.pbi", QString(), "", none},
        {"unchanged", "Net.pbi", QStringLiteral("Net.pbi"), "", none},
        {"emptied", "Net.pbi", QStringLiteral(""), "", QStringLiteral("The new name is empty; nothing was renamed.")},
        {"slash", "Net.pbi", QStringLiteral("a/Web.pbi"), "",
         QStringLiteral("A name cannot hold a folder separator (/) or a control character; nothing was renamed.")},
        {"control character", "Net.pbi", QStringLiteral("a\tWeb.pbi"), "",
         QStringLiteral("A name cannot hold a folder separator (/) or a control character; nothing was renamed.")},
        // On Linux a backslash is part of a name.
        {"backslash", "Net.pbi", QStringLiteral("a\\Web.pbi"), "a\\Web.pbi", none},
        {"taken", "Net.pbi", QStringLiteral("Readme.pb"), "",
         QStringLiteral("\"Readme.pb\" already exists; nothing was renamed.")},
        {"example's new name taken", "Net.pbi", QStringLiteral("Web.pbi"), "",
         QStringLiteral("\"Web_Example.pbi\" already exists; nothing was renamed."), "Web_Example.pbi"},
        {"no entry any more", "Net.pbi", QStringLiteral("Web.txt"), "",
         QStringLiteral("\"Web.txt\" would be no library entry: it needs the extension pb, pbi or pbp, and its name "
                        "must not end in _Example; nothing was renamed.")},
        {"named as an example", "Net.pbi", QStringLiteral("Web_example.pbi"), "",
         QStringLiteral("\"Web_example.pbi\" would be no library entry: it needs the extension pb, pbi or pbp, and "
                        "its name must not end in _Example; nothing was renamed.")},
        {"folder", "Net/", QStringLiteral("Web Tools"), "Web Tools/", none},
        {"folder onto a file", "Net/", QStringLiteral("Readme.pb"), "",
         QStringLiteral("\"Readme.pb\" already exists; nothing was renamed.")},
        {"dot dot", "Net/", QStringLiteral(".."), "", QStringLiteral("\"..\" already exists; nothing was renamed.")},
        {"a leading dot would hide it", "Net.pbi", QStringLiteral(".Web.pbi"), "",
         QStringLiteral("A name that starts with \".\" would be hidden; nothing was renamed.")},
        {"a hidden folder", "Net/", QStringLiteral(".git"), "",
         QStringLiteral("A name that starts with \".\" would be hidden; nothing was renamed.")},
        {"too long", "Net.pbi", QString(252, QLatin1Char('w')) + QStringLiteral(".pbi"), "",
         QStringLiteral("The new name is too long for the file system; nothing was renamed.")},
        {"its example's name too long", "Net.pbi", QString(244, QLatin1Char('w')) + QStringLiteral(".pbi"), "",
         QStringLiteral("The new name is too long for the file system; nothing was renamed.")},
        {"long, but both fit", "Net.pbi", QString(243, QLatin1Char('w')) + QStringLiteral(".pbi"),
         std::string(243, 'w') + ".pbi", none},
    };
    for (const RenameRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Written again for each row, because a successful row renames both files and then removes
        // them.
        Write(lib_ + "Net.pbi", "; net\r\n");
        Write(lib_ + "Net_Example.pbi", kExampleBytes);
        if (!row.stray.empty())
            Write(lib_ + row.stray, "stray");
        dialogs_.Forget();
        dialogs_.AnswerText(row.typed);
        const std::string path = lib_ + row.selected;
        const bool isFolder = path.back() == '/';
        // A folder has no example, so an empty path is passed for it.
        const std::string example = isFolder ? std::string() : lib_ + "Net_Example.pbi";
        const std::string renamed = operations_.RenameEntry(path, example);
        EXPECT_EQ(renamed, row.renamed.empty() ? std::string() : AsTreeSpellsIt(lib_ + row.renamed));

        ASSERT_GE(dialogs_.ShownDialogs().size(), 1u);
        const auto& asked = dialogs_.ShownDialogs()[0];
        EXPECT_EQ(asked.title, QStringLiteral("Quillbox - Rename"));
        EXPECT_EQ(asked.text, QStringLiteral("Type in the new name:"));
        EXPECT_EQ(asked.defaultText, isFolder ? QStringLiteral("Net") : QStringLiteral("Net.pbi"));
        // Cancelled and unchanged names end after the first dialog, without a message; the refused
        // ones show exactly one more.
        ASSERT_EQ(dialogs_.ShownDialogs().size(), row.message.isNull() ? 1u : 2u);
        if (!row.message.isNull()) {
            EXPECT_EQ(dialogs_.ShownDialogs()[1].title, QStringLiteral("Quillbox - Rename"));
            EXPECT_EQ(dialogs_.ShownDialogs()[1].text, row.message);
        }

        if (!isFolder && !renamed.empty()) {
            const std::string newExample = library::ExampleFileOf(renamed);
            EXPECT_FALSE(fs::exists(lib_ + "Net.pbi"));
            EXPECT_FALSE(fs::exists(lib_ + "Net_Example.pbi"));
            EXPECT_EQ(Read(renamed), "; net\r\n");
            // The include line has the new name, while the comment after it still says Net.pbi.
            // The byte-order mark and the line ends are kept too.
            EXPECT_EQ(Read(newExample), "\xEF\xBB\xBFXIncludeFile \"" + row.renamed + "\"\r\n\r\n; uses Net.pbi\r\n");
            fs::remove(renamed);
            fs::remove(newExample);
        } else if (isFolder && !renamed.empty()) {
            EXPECT_EQ(Read(lib_ + "Web Tools/Tcp.pbi"), "; tcp\r\n");
            // Puts the folder back under its old name, since later rows select Net/ again.
            fs::rename(lib_ + "Web Tools", lib_ + "Net");
        } else {
            // Nothing was renamed, so both files must still have their old names and bytes. This
            // catches an entry that moved before its example was found to be blocked.
            EXPECT_EQ(Read(lib_ + "Net.pbi"), "; net\r\n");
            EXPECT_EQ(Read(lib_ + "Net_Example.pbi"), kExampleBytes);
            EXPECT_TRUE(fs::is_directory(lib_ + "Net"));
        }
        if (!row.stray.empty()) {
            EXPECT_EQ(Read(lib_ + row.stray), "stray");
            fs::remove(lib_ + row.stray);
        }
    }
    dialogs_.Forget();
    // An entry that is gone and an empty path end before the dialog, so the user is not asked for
    // a name that cannot be used.
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Gone.pb", ""), "");
    EXPECT_EQ(operations_.RenameEntry("", ""), "");
    EXPECT_TRUE(dialogs_.ShownDialogs().empty());
}

TEST_F(FileOperationsTest, APairWhoseExampleCannotFollowIsPutBack)
{
    // The example went away after the tree was scanned: the entry keeps its name.
    Write(lib_ + "Net.pbi", "; net\r\n");
    const platform::FolderHandle folder = platform::FolderHandle::Open(lib_);
    // Calls the pair move directly with an example that was never created. The entry's own move
    // can succeed, the example's cannot, and the entry then has to return to Net.pbi. The one
    // handle serves as both source and target folder.
    const auto result =
        library::MoveEntryPair(folder, "Net.pbi", "Net_Example.pbi", folder, "Web.pbi", "Web_Example.pbi");
    EXPECT_EQ(result.outcome, platform::MoveOutcome::Failed);
    EXPECT_EQ(Read(lib_ + "Net.pbi"), "; net\r\n");
    EXPECT_FALSE(fs::exists(lib_ + "Web.pbi"));
}

// Names that pass for text but are no plain name: every control character
// (DEL and the C1 ones too), the line and paragraph separators, and the
// bidirectional controls that would show the name in another order.
TEST_F(FileOperationsTest, RenameRefusesEveryControlCharacter)
{
    // The separators named differ between the systems; the rest is the same.
    const QString message = QStringLiteral(") or a control character; nothing was renamed.");
    // The values are mostly the ends of the refused ranges, such as 80 and 9F or 202A and 202E, so
    // a limit that is off by one shows up. U+0085 is the next-line character from the middle of
    // its range.
    for (const char32_t c : {U'\x01', U'\x1F', U'\x7F', U'\x80', U'\x85', U'\x9F', U'\u2028', U'\u2029', U'\u202A',
                             U'\u202E', U'\u2066', U'\u2069'}) {
        // The cast makes a failure print a number instead of an invisible character.
        SCOPED_TRACE(static_cast<unsigned>(c));
        dialogs_.Forget();
        dialogs_.AnswerText(QStringLiteral("We") + QString::fromUcs4(&c, 1) + QStringLiteral("b.pbi"));
        EXPECT_EQ(operations_.RenameEntry(lib_ + "Readme.pb", ""), "");
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
        EXPECT_TRUE(
            dialogs_.ShownDialogs()[1].text.startsWith(QStringLiteral("A name cannot hold a folder separator")));
        EXPECT_TRUE(dialogs_.ShownDialogs()[1].text.endsWith(message));
        EXPECT_EQ(Read(lib_ + "Readme.pb"), "; readme\r\n");
    }
    // What only looks like them stays allowed.
    dialogs_.AnswerText(QStringLiteral("R\u00e9\u2027adme.pb"));
    // The expected literal is split after A7 because a hex escape takes in all the hex digits that
    // follow it, and the a and d of adme would count as such.
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Readme.pb", ""),
              lib_
                  + "R\xC3\xA9\xE2\x80\xA7"
                    "adme.pb");
}

// The example's own state decides what the rename may do to it: a link is
// renamed as the link, a read-only file keeps its bytes, a name its encoding
// cannot hold is refused before anything moves. Each is said in the window.
TEST_F(FileOperationsTest, RenameChangesOnlyAPlainExampleInsideTheLibrary)
{
    const std::string outside = base_ + "outside/";
    fs::create_directories(outside);
    const std::string sharedBytes = "XIncludeFile \"Net.pbi\"\r\n; shared\r\n";
    // Gives each case the same start. The old names are tested with symlink_status so that links
    // are found as well, and fs::remove takes away the link and not its target.
    const auto reset = [&] {
        for (const char* name : {"Net.pbi", "Net_Example.pbi", "Web.pbi", "Web_Example.pbi", "\xE6\x97\xA5.pbi",
                                 "\xE6\x97\xA5_Example.pbi"})
            if (fs::exists(fs::symlink_status(lib_ + name)))
                fs::remove(lib_ + name);
        Write(lib_ + "Net.pbi", "; net\r\n");
        Write(outside + "shared.pbi", sharedBytes);
        fs::remove(outside + "extra.pbi");
        // Gives the outside file a second name, so its link count is 2. Replacing the file by a
        // new one of the same name would lower the count, which the first case checks.
        fs::create_hard_link(outside + "shared.pbi", outside + "extra.pbi");
        dialogs_.Forget();
    };
    // The messages name the example by its new name, because it has already been renamed when they
    // are shown.
    const std::string said = "\"Web_Example.pbi\" is ";

    // A link to a file outside: renamed as the link, its target left alone.
    reset();
    fs::create_symlink(outside + "shared.pbi", lib_ + "Net_Example.pbi");
    const auto before = fs::hard_link_count(outside + "shared.pbi");
    dialogs_.AnswerText("Web.pbi");
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Net.pbi", lib_ + "Net_Example.pbi"), lib_ + "Web.pbi");
    EXPECT_EQ(fs::read_symlink(lib_ + "Web_Example.pbi"), outside + "shared.pbi");
    EXPECT_EQ(Read(outside + "shared.pbi"), sharedBytes);
    EXPECT_EQ(fs::hard_link_count(outside + "shared.pbi"), before) << "the outside file's hard link stays";
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_TRUE(dialogs_.ShownDialogs()[1].text.startsWith(Q(said + "a symbolic link: it was renamed as a link")));

    // A read-only example keeps its bytes, and the user learns why.
    reset();
    Write(lib_ + "Net_Example.pbi", kExampleBytes);
    fs::permissions(lib_ + "Net_Example.pbi", fs::perms::owner_write, fs::perm_options::remove);
    dialogs_.AnswerText("Web.pbi");
    // The rename still succeeds: on Linux it needs write permission for the folder, not for the
    // file. What is left out is the change to the include line.
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Net.pbi", lib_ + "Net_Example.pbi"), lib_ + "Web.pbi");
    EXPECT_EQ(Read(lib_ + "Web_Example.pbi"), kExampleBytes);
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              Q(said + "read-only: it kept its bytes, so its include line still names \"Net.pbi\"."));

    // So does one with a hard link outside, which a new file would part from.
    reset();
    // The outside file gets the example's bytes before it is linked, because after that both names
    // share one content.
    Write(outside + "shared.pbi", kExampleBytes);
    fs::create_hard_link(outside + "shared.pbi", lib_ + "Net_Example.pbi");
    dialogs_.AnswerText("Web.pbi");
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Net.pbi", lib_ + "Net_Example.pbi"), lib_ + "Web.pbi");
    EXPECT_EQ(Read(lib_ + "Web_Example.pbi"), kExampleBytes);
    // The same bytes could also be a copy; fs::equivalent proves that both names still lead to the
    // same file.
    EXPECT_TRUE(fs::equivalent(lib_ + "Web_Example.pbi", outside + "shared.pbi"));
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              Q("\"Web_Example.pbi\" has other hard links: it kept its bytes, so its include line still names "
                "\"Net.pbi\"."));

    // An ANSI example cannot name a file in characters beyond its code page.
    reset();
    // There is no byte-order mark, so the example counts as ANSI. kExampleBytes begins with one
    // and would be able to hold this name.
    Write(lib_ + "Net_Example.pbi", "XIncludeFile \"Net.pbi\"\r\n");
    dialogs_.AnswerText(QStringLiteral("\u65e5.pbi"));
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Net.pbi", lib_ + "Net_Example.pbi"), "");
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              QStringLiteral("The include line of \"Net_Example.pbi\" cannot name \"\u65e5.pbi\" in that file's "
                             "encoding; nothing was renamed."));
    EXPECT_EQ(Read(lib_ + "Net.pbi"), "; net\r\n");
    EXPECT_EQ(Read(lib_ + "Net_Example.pbi"), "XIncludeFile \"Net.pbi\"\r\n");

    // An entry that is a link is renamed as the link too.
    reset();
    // reset() has just made a plain Net.pbi, which has to make way for the link.
    fs::remove(lib_ + "Net.pbi");
    fs::create_symlink(outside + "shared.pbi", lib_ + "Net.pbi");
    dialogs_.AnswerText("Web.pbi");
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Net.pbi", ""), lib_ + "Web.pbi");
    EXPECT_EQ(fs::read_symlink(lib_ + "Web.pbi"), outside + "shared.pbi");
    EXPECT_EQ(Read(outside + "shared.pbi"), sharedBytes);

    // A plain example is rewritten in place: its permissions kept, and no
    // temporary file left anywhere.
    reset();
    Write(lib_ + "Net_Example.pbi", kExampleBytes);
    // Read and write for the owner and read for the group is not what a new file gets under the
    // common umask, so replacing the example by a fresh file would show.
    fs::permissions(lib_ + "Net_Example.pbi", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    dialogs_.AnswerText("Web.pbi");
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Net.pbi", lib_ + "Net_Example.pbi"), lib_ + "Web.pbi");
    EXPECT_EQ(Read(lib_ + "Web_Example.pbi"), "\xEF\xBB\xBFXIncludeFile \"Web.pbi\"\r\n\r\n; uses Net.pbi\r\n");
    EXPECT_EQ(fs::status(lib_ + "Web_Example.pbi").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dialogs_.ShownDialogs().size(), 1u);
    // Compares the whole folder, since a leftover temporary file could have any name.
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(lib_))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Net", "Readme.pb", "Web.pbi", "Web_Example.pbi"}));
}

// Below the library's root no folder is entered through a link, so that
// neither a rename nor a move reaches the folder a link leads to.
TEST_F(FileOperationsTest, RenameAndMoveStayOutOfLinkedFolders)
{
    const std::string outside = base_ + "outside/";
    fs::create_directories(outside);
    Write(outside + "Net.pbi", "; outside\r\n");
    fs::create_directory_symlink(outside, lib_ + "Linked");
    dialogs_.AnswerText("Web.pbi");
    // The name is asked for first, and only then is the folder found to lie behind a link. That is
    // why two dialogs are expected.
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Linked/Net.pbi", ""), "");
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              QStringLiteral("\"Net.pbi\" could not be renamed: its folder is gone, or lies behind a symbolic link; "
                             "nothing was renamed."));
    // Both directions are tried: first the link as the target of a move, then as the place the
    // entry comes from.
    EXPECT_EQ(operations_.MoveEntry(lib_ + "Readme.pb", "", lib_ + "Linked/"), "");
    EXPECT_EQ(operations_.MoveEntry(lib_ + "Linked/Net.pbi", "", lib_ + "Net/"), "");
    EXPECT_EQ(Read(outside + "Net.pbi"), "; outside\r\n");
    EXPECT_EQ(Read(lib_ + "Readme.pb"), "; readme\r\n");
    EXPECT_FALSE(fs::exists(outside + "Readme.pb"));
    EXPECT_FALSE(fs::exists(lib_ + "Net/Net.pbi"));
}

struct MoveRow {
    const char* name;
    std::string item;   // below lib/
    // "" is the library's root.
    std::string folder; // below lib/
    std::string moved;  // the new path below lib/, "" when nothing changed
    // A null string means that no dialog may appear at all, since a move asks nothing.
    QString message;
};

TEST_F(FileOperationsTest, MoveTakesTheExampleAndNeverOverwrites)
{
    const QString none;
    const MoveRow rows[] = {
        {"entry with its example", "Net/Tcp.pbi", "", "Tcp.pbi", none},
        {"folder into another", "Net/", "Box/", "Box/Net/", none},
        {"where it is already", "Net/Tcp.pbi", "Net/", "", none},
        {"folder onto itself", "Net/", "Net/", "",
         QStringLiteral("\"Net\" cannot be moved into itself; nothing was moved.")},
        {"folder into its own child", "Net/", "Net/Inner/", "",
         QStringLiteral("\"Net\" cannot be moved into itself; nothing was moved.")},
        {"name taken", "Readme.pb", "Box/", "", QStringLiteral("\"Readme.pb\" already exists; nothing was moved.")},
        {"example's name taken", "Net/Tcp.pbi", "Box/", "",
         QStringLiteral("\"Tcp_Example.pbi\" already exists; nothing was moved.")},
    };
    for (const MoveRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The library is built anew for each row, because the successful moves change it.
        // operations_ was made before that and has to find the new folder under the old path.
        fs::remove_all(lib_);
        fs::create_directories(lib_ + "Net/Inner");
        fs::create_directories(lib_ + "Box");
        Write(lib_ + "Net/Tcp.pbi", "; tcp\r\n");
        Write(lib_ + "Net/Tcp_Example.pbi", "; tcp example\r\n");
        Write(lib_ + "Readme.pb", "; readme\r\n");
        Write(lib_ + "Box/Readme.pb", "; other readme\r\n");
        Write(lib_ + "Box/Tcp_Example.pbi", "; other example\r\n");
        dialogs_.Forget();
        const std::string item = lib_ + row.item;
        // Only the Tcp.pbi rows have an example to pass along; the folder rows and Readme.pb get
        // an empty path.
        const std::string example = item == lib_ + "Net/Tcp.pbi" ? lib_ + "Net/Tcp_Example.pbi" : std::string();
        const std::string moved = operations_.MoveEntry(item, example, lib_ + row.folder);
        EXPECT_EQ(moved, row.moved.empty() ? std::string() : AsTreeSpellsIt(lib_ + row.moved));
        // This covers the two successful moves and also the entry dropped where it already lies,
        // which changes nothing and says nothing.
        if (row.message.isNull()) {
            EXPECT_TRUE(dialogs_.ShownDialogs().empty());
        } else {
            ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
            EXPECT_EQ(dialogs_.ShownDialogs()[0].title, QStringLiteral("Quillbox - Move"));
            EXPECT_EQ(dialogs_.ShownDialogs()[0].text, row.message);
        }
        // A refused move leaves the sources whole. In the last row just the example's name is
        // taken in Box/, and the entry must not go there without it.
        if (moved.empty()) {
            EXPECT_EQ(Read(lib_ + "Net/Tcp.pbi"), "; tcp\r\n");
            EXPECT_EQ(Read(lib_ + "Net/Tcp_Example.pbi"), "; tcp example\r\n");
            EXPECT_EQ(Read(lib_ + "Readme.pb"), "; readme\r\n");
        }
        // Holds for every row: files already in the target folder keep their own bytes.
        EXPECT_EQ(Read(lib_ + "Box/Readme.pb"), "; other readme\r\n");
        EXPECT_EQ(Read(lib_ + "Box/Tcp_Example.pbi"), "; other example\r\n");
    }
    // Read gives "" for a missing file, which is what is expected here.
    EXPECT_EQ(Read(lib_ + "Tcp_Example.pbi"), "") << "the last row moved nothing to the root";
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsIsRefused)
{
    // Shared memory is a file system of its own on Linux.
    struct stat here {
    }, there{};
    QTemporaryDir other(QStringLiteral("/dev/shm/quillbox-test-XXXXXX"));
    // Skips instead of failing where shared memory is missing or shares a device with the library.
    // Equal st_dev values mean one file system, and then the move would rightly succeed.
    if (!other.isValid() || ::stat(lib_.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0
        || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const std::string folder = other.path().toStdString() + "/";
    // A rename cannot cross file systems on Linux. The operation has to refuse and must not copy
    // and delete instead.
    EXPECT_EQ(operations_.MoveEntry(lib_ + "Net/Tcp.pbi", lib_ + "Net/Tcp_Example.pbi", folder), "");
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.ShownDialogs()[0].text,
              QStringLiteral("\"") + Q(folder)
                  + QStringLiteral("\" is on another file system than \"Tcp.pbi\", and Quillbox moves only within one "
                                   "file system; nothing was moved."));
    // Both sources are intact and the target folder is empty, so no half of the pair was carried
    // over.
    EXPECT_EQ(Read(lib_ + "Net/Tcp.pbi"), "; tcp\r\n");
    EXPECT_EQ(Read(lib_ + "Net/Tcp_Example.pbi"), "; tcp example\r\n");
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
