// The shell's small icons by index and by file type. (Wine's shell32 holds
// fewer icons than Windows': the menus' higher indices are not all there, and
// their items then fall back to the theme's icons.)
#include "platform/shell_icons.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellIcons, AnIndexGivesItsSmallIconOrNone)
{
    const struct {
        int index;
        bool found;
    } rows[] = {{4, true}, {3, true}, {69, true}, {68, true}, {131, true}, {100000, false}, {-100000, false}};
    for (const auto& row : rows) {
        const QIcon icon = platform::ShellLibraryIcon(row.index);
        EXPECT_EQ(!icon.isNull(), row.found) << row.index;
        if (row.found && !icon.isNull())
            EXPECT_FALSE(icon.availableSizes().isEmpty()) << row.index;
    }
}

TEST(ShellIcons, AnExtensionNeedsNoFileOfThatName)
{
    EXPECT_FALSE(platform::ShellExtensionIcon("pb").isNull());
}

} // namespace
