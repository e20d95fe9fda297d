// The library operations on a fixture library, with the dialogs answered from a script.
#include "library/entry_names.h"
#include "library/file_operations.h"
#include "library/pair_move.h"
#include "library/scripted_user_dialogs.h"
#include "library/entry_names.h"
#include "library/source_tree.h"
#include "platform/path_separator.h"
#include "settings/ide_preferences.h"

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

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file that an example's include line names, looked up beside the example; "" when it names none.
std::string IncludedFile(const std::string& example)
{
    const std::string text = Read(example);
    const std::string start = "XIncludeFile \"";
    const auto open = text.find(start);
    const auto close = open == std::string::npos ? open : text.find('"', open + start.size());
    if (close == std::string::npos)
        return {};
    const fs::path named =
        fs::path(example).parent_path() / text.substr(open + start.size(), close - open - start.size());
    return fs::is_regular_file(named) ? named.string() : std::string();
}

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        base_ = temp_.path().toStdString() + "/";
        lib_ = base_ + "lib/";
        fs::create_directories(lib_ + "Net");
        Write(lib_ + "Net/Tcp.pbi", "; tcp\r\n");
        Write(lib_ + "Net/Tcp_Example.pbi", "; tcp example\r\n");
        Write(lib_ + "Net/Udp.pbi", "; udp\r\n");
        Write(lib_ + "Readme.pb", "; readme\r\n");
        SetNewFileEncoding(FileEncoding::Utf8);
        // The trash lies in the home folder, on the library's file system.
        fs::create_directories(base_ + "home/.local/share");
        oldHome_ = qgetenv("HOME");
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QByteArray::fromStdString(base_ + "home"));
        UseTrashIn(base_ + "home/.local/share");
    }

    void TearDown() override
    {
        // Put write permission back so that the temporary folder can go.
        for (const auto& item : fs::recursive_directory_iterator(base_))
            if (!item.is_symlink())
                fs::permissions(item.path(), fs::perms::owner_write, fs::perm_options::add);
        SetNewFileEncoding(FileEncoding::Ansi);
        qputenv("HOME", oldHome_);
        qputenv("XDG_DATA_HOME", oldData_);
    }

    // The desktop's data folder, whose "Trash" takes what is deleted; a path
    // below a plain file leaves no trash at all.
    void UseTrashIn(const std::string& data)
    {
        trash_ = data + "/Trash/";
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
    }

    // The names in the trash, each with its .trashinfo.
    std::vector<std::string> Trashed() const
    {
        std::vector<std::string> names;
        if (!fs::exists(trash_ + "files"))
            return names;
        for (const auto& item : fs::directory_iterator(trash_ + "files")) {
            const std::string name = item.path().filename().string();
            EXPECT_TRUE(fs::exists(trash_ + "info/" + name + ".trashinfo")) << name;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void ExpectOnlyDialog(ScriptedUserDialogs::Kind kind, const QString& title, const QString& text)
    {
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
        EXPECT_EQ(dialogs_.ShownDialogs()[0].kind, kind);
        EXPECT_EQ(dialogs_.ShownDialogs()[0].title, title);
        EXPECT_EQ(dialogs_.ShownDialogs()[0].text, text);
    }

    QTemporaryDir temp_;
    QByteArray oldHome_;
    QByteArray oldData_;
    std::string trash_;
    std::string base_;
    std::string lib_;
    ScriptedUserDialogs dialogs_;
    std::vector<std::string> opened_;
    library::FileOperations operations_{dialogs_, [this](const std::string& path) { opened_.push_back(path); }};
};

TEST_F(FileOperationsTest, NewFolderInsideAFolderAndBesideAFile)
{
    QWidget window;
    SourceTree tree(2, &window, lib_);
    tree.SelectIndex(0); // the folder Net/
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

    tree.Refresh();
    tree.SelectIndex(tree.ItemCount() - 1); // the file Readme.pb at the top level
    ASSERT_EQ(tree.GetSelectedPath(), lib_ + "Readme.pb");
    dialogs_.AnswerText("New Folder");
    EXPECT_EQ(operations_.NewFolder(tree.GetSelectedFolder()), lib_ + "New Folder" + platform::PathSeparator());
    EXPECT_TRUE(fs::is_directory(lib_ + "New Folder"));

    // Nothing selected: no dialog at all.
    dialogs_.Forget();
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
        const auto before = std::distance(fs::directory_iterator(lib_), fs::directory_iterator());
        dialogs_.AnswerText(c.typed);
        EXPECT_EQ(operations_.NewFolder(base_ + "lib"),
                  c.created ? base_ + "lib" + platform::PathSeparator() + c.folder + platform::PathSeparator() : "")
            << c.name;
        EXPECT_EQ(dialogs_.ShownDialogs().size(), 1u) << c.name << ": no message follows";
        const auto after = std::distance(fs::directory_iterator(lib_), fs::directory_iterator());
        EXPECT_EQ(after, before + (c.created ? 1 : 0)) << c.name;
        if (c.created)
            EXPECT_TRUE(fs::is_directory(lib_ + c.folder)) << c.name;
    }
    EXPECT_EQ(operations_.NewFolder(lib_ + "Readme.pb"), "") << "a file is no folder";
}

TEST_F(FileOperationsTest, NewSourceWritesSourceAndExampleBytes)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        FileEncoding encoding;
        QString typed;
        std::string file;    // below lib/Net/
        std::string example; // below lib/Net/
        std::string sourceBytes;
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
        fs::remove_all(lib_ + "Net");
        fs::create_directory(lib_ + "Net");
        dialogs_.Forget();
        opened_.clear();
        SetNewFileEncoding(c.encoding);
        dialogs_.AnswerText(c.typed);
        dialogs_.AnswerYesNo(true);
        const std::string source = lib_ + "Net/" + c.file;
        EXPECT_EQ(operations_.NewSource(lib_ + "Net/"), source) << c.name;
        const std::string example = lib_ + "Net/" + c.example;
        EXPECT_EQ(Read(source), c.sourceBytes) << c.name;
        EXPECT_EQ(Read(example), c.exampleBytes) << c.name;
        EXPECT_EQ(IncludedFile(example), source) << c.name;
        EXPECT_EQ(opened_, (std::vector<std::string>{example, source})) << c.name;
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u) << c.name;
        const auto& ask = dialogs_.ShownDialogs()[0];
        EXPECT_EQ(ask.title, QStringLiteral("Quillbox - New Source"));
        EXPECT_EQ(ask.text, QStringLiteral("Type in a name for the new file:"));
        EXPECT_EQ(ask.defaultText, QStringLiteral("New file"));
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
        EXPECT_EQ(operations_.NewSourceHolding(lib_, QStringLiteral("Caf\u00e9.pbi"), text), lib_ + c.file) << c.name;
        EXPECT_EQ(Read(lib_ + c.file), c.bytes) << c.name;
        ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u) << c.name;
        EXPECT_EQ(dialogs_.ShownDialogs()[0].title, QStringLiteral("Quillbox - New Source"));
        EXPECT_EQ(dialogs_.ShownDialogs()[0].defaultText, QStringLiteral("Caf\u00e9.pbi"));
        EXPECT_TRUE(opened_.empty()) << c.name;
    }
    EXPECT_FALSE(fs::exists(lib_ + "Fetch_Example.pbi"));
    dialogs_.AnswerText(QString());
    EXPECT_EQ(operations_.NewSourceHolding(lib_, QStringLiteral("x.pb"), text), "");
}

TEST_F(FileOperationsTest, NewSourceNeverOverwrites)
{
    Write(lib_ + "Old.pb", "keep me");
    dialogs_.AnswerText("Old");
    EXPECT_EQ(operations_.NewSource(lib_), "");
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].kind, ScriptedUserDialogs::Kind::Message);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              QStringLiteral("Coudn't create the file \"") + Q(lib_) + QStringLiteral("Old.pb\"!"));
    EXPECT_EQ(Read(lib_ + "Old.pb"), "keep me");
    EXPECT_FALSE(fs::exists(lib_ + "Old_Example.pb"));
    EXPECT_TRUE(opened_.empty());

    // Declining the example still creates and opens the source.
    dialogs_.Forget();
    dialogs_.AnswerText("Fresh");
    dialogs_.AnswerYesNo(false);
    EXPECT_EQ(operations_.NewSource(lib_), lib_ + "Fresh.pb");
    EXPECT_FALSE(fs::exists(lib_ + "Fresh_Example.pb"));
    EXPECT_EQ(opened_, std::vector<std::string>{lib_ + "Fresh.pb"});
}

TEST_F(FileOperationsTest, OpenExample)
{
    // An existing example opens without a question.
    EXPECT_TRUE(operations_.OpenExample(lib_ + "Net/Tcp.pbi", lib_ + "Net/Tcp_Example.pbi"));
    EXPECT_TRUE(dialogs_.ShownDialogs().empty());
    EXPECT_EQ(opened_, std::vector<std::string>{lib_ + "Net/Tcp_Example.pbi"});

    // A missing one is offered; No changes nothing.
    opened_.clear();
    EXPECT_FALSE(operations_.OpenExample(lib_ + "Net/Udp.pbi", ""));
    ExpectOnlyDialog(ScriptedUserDialogs::Kind::YesNo, QStringLiteral("Quillbox"),
                     QStringLiteral("An Example file does not exist for \"Udp.pbi\"! Do you want to create one?"));
    EXPECT_FALSE(fs::exists(lib_ + "Net/Udp_Example.pbi"));

    dialogs_.AnswerYesNo(true);
    SetNewFileEncoding(FileEncoding::Utf8);
    EXPECT_TRUE(operations_.OpenExample(lib_ + "Net/Udp.pbi", ""));
    EXPECT_EQ(Read(lib_ + "Net/Udp_Example.pbi"), "\xEF\xBB\xBFXIncludeFile \"Udp.pbi\"\r\n\r\n");
    EXPECT_EQ(opened_, std::vector<std::string>{lib_ + "Net/Udp_Example.pbi"});

    // A folder in the example's place: the creation fails with the message.
    fs::create_directory(lib_ + "Readme_Example.pb");
    dialogs_.Forget();
    dialogs_.AnswerYesNo(true);
    EXPECT_FALSE(operations_.OpenExample(lib_ + "Readme.pb", ""));
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text,
              QStringLiteral("Coudn't create the file \"") + Q(lib_) + QStringLiteral("Readme_Example.pb\"!"));

    dialogs_.Forget();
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
    EXPECT_FALSE(operations_.DeleteEntry(entry, lib_ + "Net/Tcp_Example.pbi"));
    ExpectOnlyDialog(ScriptedUserDialogs::Kind::YesNo, QStringLiteral("Quillbox"),
                     QStringLiteral("Are you sure you want to delete \"") + Q(entry) + QStringLiteral("\"?"));
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(lib_ + "Net/Tcp_Example.pbi"));

    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(entry, lib_ + "Net/Tcp_Example.pbi"));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(lib_ + "Net/Tcp_Example.pbi"));
    EXPECT_TRUE(fs::exists(lib_ + "Net/Udp.pbi"));
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"Tcp.pbi", "Tcp_Example.pbi"}));
    EXPECT_EQ(Read(trash_ + "files/Tcp_Example.pbi"), "; tcp example\r\n");

    dialogs_.Forget();
    EXPECT_FALSE(operations_.DeleteEntry(entry, ""));
    EXPECT_TRUE(dialogs_.ShownDialogs().empty()) << "nothing to delete, nothing asked";
}

TEST_F(FileOperationsTest, DeleteFolderStaysInsideIt)
{
    // Hidden files, files the tree does not show, a nested folder and a link out.
    const std::string doomed = lib_ + "Doomed/";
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
    EXPECT_FALSE(fs::exists(fs::symlink_status(lib_ + "Doomed")));
    EXPECT_EQ(Read(base_ + "outside/inner/precious.pb"), "precious");
    // In one piece, the link inside as a link.
    EXPECT_EQ(Trashed(), std::vector<std::string>{"Doomed"});
    EXPECT_EQ(Read(trash_ + "files/Doomed/.cache/deep/a.pb"), "x");
    EXPECT_TRUE(fs::is_symlink(trash_ + "files/Doomed/out"));

    // A link shown as a folder goes as a link; what it leads to stays.
    fs::create_directory_symlink(base_ + "outside", lib_ + "Linked");
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(lib_ + "Linked/", ""));
    EXPECT_FALSE(fs::exists(fs::symlink_status(lib_ + "Linked")));
    EXPECT_EQ(Read(base_ + "outside/inner/precious.pb"), "precious");
    EXPECT_TRUE(fs::is_symlink(trash_ + "files/Linked"));
}

TEST_F(FileOperationsTest, ReadOnlyFileKeepsItsFolders)
{
    const std::string old = lib_ + "Old/";
    fs::create_directories(old + "keep");
    Write(old + "keep/locked.pb", "locked");
    fs::permissions(old + "keep/locked.pb", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    for (const bool withTrash : {true, false}) {
        SCOPED_TRACE(withTrash ? "to the trash" : "for good");
        fs::create_directories(old + "keep");
        fs::create_directories(old + "gone");
        Write(old + "keep/loose.pb", "x");
        Write(old + "gone/x.pb", "x");
        Write(old + "top.pb", "x");
        if (!withTrash)
            UseTrashIn(lib_ + "Readme.pb/share");
        dialogs_.AnswerYesNo(true);
        dialogs_.AnswerYesNo(true);
        EXPECT_FALSE(operations_.DeleteEntry(old, ""));
        EXPECT_EQ(Read(old + "keep/locked.pb"), "locked");
        EXPECT_FALSE(fs::exists(old + "keep/loose.pb"));
        EXPECT_FALSE(fs::exists(old + "gone"));
        EXPECT_FALSE(fs::exists(old + "top.pb"));
        if (withTrash)
            EXPECT_EQ(Trashed(), (std::vector<std::string>{"gone", "loose.pb", "top.pb"}));
    }

    // A read-only entry stays, and so does its example.
    Write(lib_ + "Net/Udp_Example.pbi", "example");
    fs::permissions(lib_ + "Net/Udp.pbi", fs::perms::owner_write, fs::perm_options::remove);
    dialogs_.AnswerYesNo(true);
    EXPECT_FALSE(operations_.DeleteEntry(lib_ + "Net/Udp.pbi", lib_ + "Net/Udp_Example.pbi"));
    EXPECT_TRUE(fs::exists(lib_ + "Net/Udp.pbi"));
    EXPECT_EQ(Read(lib_ + "Net/Udp_Example.pbi"), "example");
}

TEST_F(FileOperationsTest, WithoutATrashAsksOnceMoreBeforeDeletingForGood)
{
    // Qt, finding no trash, would put the files into the current folder.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(Q(base_));
    UseTrashIn(lib_ + "Readme.pb/share");
    const std::string entry = lib_ + "Net/Tcp.pbi";
    const std::string example = lib_ + "Net/Tcp_Example.pbi";
    const QString second = QStringLiteral("\"") + Q(entry)
        + QStringLiteral("\" cannot be moved to the trash.\nDelete it for good? This cannot be undone.");

    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(false);
    EXPECT_FALSE(operations_.DeleteEntry(entry, example));
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 2u);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].kind, ScriptedUserDialogs::Kind::YesNo);
    EXPECT_EQ(dialogs_.ShownDialogs()[1].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(dialogs_.ShownDialogs()[1].text, second);
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(example));

    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(entry, example));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(example));

    dialogs_.AnswerYesNo(true);
    dialogs_.AnswerYesNo(true);
    EXPECT_TRUE(operations_.DeleteEntry(lib_ + "Net/", ""));
    EXPECT_FALSE(fs::exists(lib_ + "Net"));
    EXPECT_TRUE(Trashed().empty());
    EXPECT_FALSE(fs::exists(base_ + "files"));
    QDir::setCurrent(oldCurrent);
}

const std::string kExampleBytes = "\xEF\xBB\xBFXIncludeFile \"Net.pbi\"\r\n\r\n; uses Net.pbi\r\n";

// A folder's new path ends with the separator the tree's paths end with.
std::string AsTreeSpellsIt(std::string path)
{
    if (!path.empty() && path.back() == '/')
        path.back() = platform::PathSeparator();
    return path;
}

struct RenameRow {
    const char* name;
    std::string selected; // below lib/
    QString typed;
    std::string renamed;    // the new path below lib/, "" when nothing changed
    QString message;        // the message shown after the dialog, if any
    std::string stray = {}; // a file made below lib/ first
};

TEST_F(FileOperationsTest, RenameKeepsTheEntryWithItsExample)
{
    const QString none;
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
    };
    for (const RenameRow& row : rows) {
        SCOPED_TRACE(row.name);
        Write(lib_ + "Net.pbi", "; net\r\n");
        Write(lib_ + "Net_Example.pbi", kExampleBytes);
        if (!row.stray.empty())
            Write(lib_ + row.stray, "stray");
        dialogs_.Forget();
        dialogs_.AnswerText(row.typed);
        const std::string path = lib_ + row.selected;
        const bool isFolder = path.back() == '/';
        const std::string example = isFolder ? std::string() : lib_ + "Net_Example.pbi";
        const std::string renamed = operations_.RenameEntry(path, example);
        EXPECT_EQ(renamed, row.renamed.empty() ? std::string() : AsTreeSpellsIt(lib_ + row.renamed));

        ASSERT_GE(dialogs_.ShownDialogs().size(), 1u);
        const auto& asked = dialogs_.ShownDialogs()[0];
        EXPECT_EQ(asked.title, QStringLiteral("Quillbox - Rename"));
        EXPECT_EQ(asked.text, QStringLiteral("Type in the new name:"));
        EXPECT_EQ(asked.defaultText, isFolder ? QStringLiteral("Net") : QStringLiteral("Net.pbi"));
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
            EXPECT_EQ(Read(newExample), "\xEF\xBB\xBFXIncludeFile \"" + row.renamed + "\"\r\n\r\n; uses Net.pbi\r\n");
            fs::remove(renamed);
            fs::remove(newExample);
        } else if (isFolder && !renamed.empty()) {
            EXPECT_EQ(Read(lib_ + "Web Tools/Tcp.pbi"), "; tcp\r\n");
            fs::rename(lib_ + "Web Tools", lib_ + "Net");
        } else {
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
    EXPECT_EQ(operations_.RenameEntry(lib_ + "Gone.pb", ""), "");
    EXPECT_EQ(operations_.RenameEntry("", ""), "");
    EXPECT_TRUE(dialogs_.ShownDialogs().empty());
}

TEST_F(FileOperationsTest, APairWhoseExampleCannotFollowIsPutBack)
{
    // The example went away after the tree was scanned: the entry keeps its name.
    Write(lib_ + "Net.pbi", "; net\r\n");
    const auto result =
        library::MoveEntryPair(lib_ + "Net.pbi", lib_ + "Web.pbi", lib_ + "Net_Example.pbi", lib_ + "Web_Example.pbi");
    EXPECT_EQ(result.outcome, platform::MoveOutcome::Failed);
    EXPECT_EQ(Read(lib_ + "Net.pbi"), "; net\r\n");
    EXPECT_FALSE(fs::exists(lib_ + "Web.pbi"));
}

struct MoveRow {
    const char* name;
    std::string item;   // below lib/
    std::string folder; // below lib/
    std::string moved;  // the new path below lib/, "" when nothing changed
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
        const std::string example = item == lib_ + "Net/Tcp.pbi" ? lib_ + "Net/Tcp_Example.pbi" : std::string();
        const std::string moved = operations_.MoveEntry(item, example, lib_ + row.folder);
        EXPECT_EQ(moved, row.moved.empty() ? std::string() : AsTreeSpellsIt(lib_ + row.moved));
        if (row.message.isNull()) {
            EXPECT_TRUE(dialogs_.ShownDialogs().empty());
        } else {
            ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
            EXPECT_EQ(dialogs_.ShownDialogs()[0].title, QStringLiteral("Quillbox - Move"));
            EXPECT_EQ(dialogs_.ShownDialogs()[0].text, row.message);
        }
        if (moved.empty()) {
            EXPECT_EQ(Read(lib_ + "Net/Tcp.pbi"), "; tcp\r\n");
            EXPECT_EQ(Read(lib_ + "Net/Tcp_Example.pbi"), "; tcp example\r\n");
            EXPECT_EQ(Read(lib_ + "Readme.pb"), "; readme\r\n");
        }
        EXPECT_EQ(Read(lib_ + "Box/Readme.pb"), "; other readme\r\n");
        EXPECT_EQ(Read(lib_ + "Box/Tcp_Example.pbi"), "; other example\r\n");
    }
    EXPECT_EQ(Read(lib_ + "Tcp_Example.pbi"), "") << "the last row moved nothing to the root";
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsIsRefused)
{
    // Shared memory is a file system of its own on Linux.
    struct stat here {
    }, there{};
    QTemporaryDir other(QStringLiteral("/dev/shm/quillbox-test-XXXXXX"));
    if (!other.isValid() || ::stat(lib_.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0
        || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const std::string folder = other.path().toStdString() + "/";
    EXPECT_EQ(operations_.MoveEntry(lib_ + "Net/Tcp.pbi", lib_ + "Net/Tcp_Example.pbi", folder), "");
    ASSERT_EQ(dialogs_.ShownDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.ShownDialogs()[0].text,
              QStringLiteral("\"") + Q(folder)
                  + QStringLiteral("\" is on another file system than \"Tcp.pbi\", and Quillbox moves only within one "
                                   "file system; nothing was moved."));
    EXPECT_EQ(Read(lib_ + "Net/Tcp.pbi"), "; tcp\r\n");
    EXPECT_EQ(Read(lib_ + "Net/Tcp_Example.pbi"), "; tcp example\r\n");
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
