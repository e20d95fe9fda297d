// The cache folder of the XDG base directories: made where the variables say, and none where it cannot be.
#include "platform/cache_folder.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets HOME and XDG_CACHE_HOME for one case and puts them back after it.
class CacheVariables {
public:
    CacheVariables()
        : home_(qgetenv("HOME")), xdg_(qgetenv("XDG_CACHE_HOME")), hadXdg_(qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
    {}
    // Runs at the end of each case, also when a failed ASSERT leaves the test early, so no later
    // test sees the changed variables.
    ~CacheVariables()
    {
        qputenv("HOME", home_);
        if (hadXdg_)
            qputenv("XDG_CACHE_HOME", xdg_);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    // An empty value removes the variable, so "" in the table stands for a variable that is not
    // set.
    static void Set(const char* name, const std::string& value)
    {
        if (value.empty())
            qunsetenv(name);
        else
            qputenv(name, QByteArray::fromStdString(value));
    }

private:
    QByteArray home_, xdg_;
    // Needed because qgetenv returns an empty array for an unset variable as well as for an empty
    // one.
    bool hadXdg_;
};

// stat follows links, so a link to a folder counts as a folder here; a path that cannot be looked
// up gives false.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// All cases share one root, and what one makes is there for the next: the relative case makes
// home/.cache/quillbox, and the case without XDG_CACHE_HOME finds it already in place.
TEST(CacheFolder, WhereTheVariablesSayOrNone)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::ofstream(root + "/file") << "x";
    struct Case {
        const char* name;
        std::string home, xdg, expected;
    };
    const Case cases[] = {
        {"XDG_CACHE_HOME, made with its parents missing", root + "/home", root + "/xdg/deep",
         root + "/xdg/deep/quillbox/"},
        {"XDG_CACHE_HOME with a trailing slash", root + "/home", root + "/xdg2/", root + "/xdg2/quillbox/"},
        {"a relative XDG_CACHE_HOME counts as unset", root + "/home", "relative/cache",
         root + "/home/.cache/quillbox/"},
        {"no XDG_CACHE_HOME", root + "/home", "", root + "/home/.cache/quillbox/"},
        {"a file where the folder would be", root + "/home", root + "/file", ""},
        {"neither variable", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheVariables restore;
        ::mkdir((root + "/home").c_str(), 0700);
        ::mkdir((root + "/xdg").c_str(), 0700);
        CacheVariables::Set("HOME", c.home);
        CacheVariables::Set("XDG_CACHE_HOME", c.xdg);
        // In the first case xdg exists, but deep and quillbox are both still to be made.
        const std::string folder = platform::CacheFolder();
        EXPECT_EQ(folder, c.expected);
        if (!folder.empty())
            EXPECT_TRUE(IsFolder(folder));
    }
}

// Each case lets CacheFolder make a good folder, spoils it and asks again. The second call must
// therefore examine a folder that already exists, not just find it.
TEST(CacheFolder, NoneWhereOthersCouldPutFilesOrLinksInIt)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    struct Case {
        const char* name;
        // Gets the path without the closing slash, as symlink cannot create a link under a name
        // that ends in one.
        std::function<void(const std::string& folder)> spoil;
    };
    // Giving a folder to user 65534 takes the privilege to change owners, so that case has to run
    // as root or with the same right. A failed ASSERT in a lambda leaves only the lambda.
    const Case cases[] = {
        {"others may write to it", [](const std::string& folder) { ::chmod(folder.c_str(), 0777); }},
        {"its group may write to it", [](const std::string& folder) { ::chmod(folder.c_str(), 0770); }},
        {"owned by another user",
         [](const std::string& folder) { ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0); }},
        {"a link to a folder in its place",
         [&](const std::string& folder) {
             ::rmdir(folder.c_str());
             ::mkdir((root + "/elsewhere").c_str(), 0700);
             // The link's target is a folder of the same user with mode 0700, so the link itself
             // is the only thing to object to.
             ASSERT_EQ(::symlink((root + "/elsewhere").c_str(), folder.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheVariables restore;
        // The case's name serves as a folder name, so each case starts where nothing has been made
        // or spoiled yet.
        const std::string xdg = root + "/" + c.name;
        CacheVariables::Set("XDG_CACHE_HOME", xdg);
        ASSERT_EQ(platform::CacheFolder(), xdg + "/quillbox/");
        struct stat st {};
        ASSERT_EQ(::stat((xdg + "/quillbox").c_str(), &st), 0);
        // The mask drops the file type, which st_mode holds beside the permissions.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "made for this user alone";
        c.spoil(xdg + "/quillbox");
        EXPECT_EQ(platform::CacheFolder(), "");
    }
}

} // namespace
