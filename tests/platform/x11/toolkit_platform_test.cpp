// The display platform chosen before the toolkit starts, and the toolkit's command line that carries it.
#include "platform/toolkit_platform.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets (or, for nullopt, removes) an environment variable for one scope.
class ScopedVariable {
public:
    // The members are initialised in the order they are declared, so the old value and whether
    // there was one are both read before the body changes the variable.
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        // An empty value is still a value: QByteArray("") goes to qputenv, while only nullopt
        // takes the variable away.
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, and the destructor uses it again, so the name must outlive the
    // scope. The string literals passed here do.
    const char* name_;
    QByteArray old_;
    // Needed beside old_, because qgetenv gives an empty array both for an unset variable and for
    // one set to nothing.
    bool had_;
};

// Copies the arguments into strings so that a whole command line compares in one step. It also
// checks that a null pointer follows the last argument, as argv promises, so Values() must hold
// Count() + 1 entries.
std::vector<std::string> Arguments(platform::ToolkitArguments& arguments)
{
    std::vector<std::string> values;
    for (int i = 0; i < arguments.Count(); ++i)
        values.emplace_back(arguments.Values()[i]);
    EXPECT_EQ(arguments.Values()[arguments.Count()], nullptr);
    return values;
}

} // namespace

TEST(ChooseToolkitPlatform, TakesX11OrSaysWhyNot)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> requested;
        std::optional<QByteArray> display;
        bool usable;
        std::string platform;
        std::string problem;
    };
    const std::string needs = "Quillbox needs an X11 display (Xwayland on Wayland desktops), and ";
    // The first two rows are usable with an empty platform name: a platform asked for by name is
    // left alone, even where no display answers. In the last row the line feed and the escape byte
    // each become one "?", so "x\ny\x1b" is reported as "x?y?".
    const Row rows[] = {
        {"another platform asked for is the user's", QByteArray("offscreen"), std::nullopt, true, "", ""},
        {"Wayland asked for by name", QByteArray("wayland"), QByteArray(":4999"), true, "", ""},
        {"no DISPLAY", std::nullopt, std::nullopt, false, "", needs + "DISPLAY is not set."},
        {"empty DISPLAY", QByteArray(""), QByteArray(""), false, "", needs + "DISPLAY is not set."},
        {"X11 asked for, no DISPLAY", QByteArray("xcb"), std::nullopt, false, "", needs + "DISPLAY is not set."},
        {"a display nobody serves", std::nullopt, QByteArray(":4999"), false, "",
         needs + "none answers at DISPLAY=:4999."},
        {"control characters stay off the line", std::nullopt, QByteArray("x\ny\x1b"), false, "",
         needs + "none answers at DISPLAY=x?y?."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both variables must be in place before the choice is made. They are put back at the end
        // of each round, so no row sees the values of the one before.
        ScopedVariable requested("QT_QPA_PLATFORM", row.requested);
        ScopedVariable display("DISPLAY", row.display);
        const platform::ToolkitPlatform chosen = platform::ChooseToolkitPlatform();
        EXPECT_EQ(chosen.usable, row.usable);
        EXPECT_EQ(chosen.name, row.platform);
        EXPECT_EQ(chosen.problem, row.problem);
    }
}

TEST(ToolkitArguments, AddsThePlatformAfterTheProgramsOwnArguments)
{
    // The fault report reads its description and line from fixed places.
    char program[] = "quillbox", report[] = "--report", description[] = "Segmentation violation", line[] = "-1";
    // The closing nullptr is not counted: four arguments are passed as 4.
    char* argv[] = {program, report, description, line, nullptr};
    platform::ToolkitPlatform xcb{true, "xcb", ""};
    platform::ToolkitArguments withPlatform(4, argv, xcb);
    EXPECT_EQ(Arguments(withPlatform),
              (std::vector<std::string>{"quillbox", "--report", "Segmentation violation", "-1", "-platform", "xcb"}));
    // An empty platform name adds nothing, not even a bare "-platform", so the count stays at 4
    // instead of growing to 6.
    platform::ToolkitArguments unchanged(4, argv, platform::ToolkitPlatform{true, "", ""});
    EXPECT_EQ(Arguments(unchanged), (std::vector<std::string>{"quillbox", "--report", "Segmentation violation", "-1"}));
}
