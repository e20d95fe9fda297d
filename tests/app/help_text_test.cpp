// What --version and --help say.
#include "app/help_text.h"

#include "settings/app_data_folder.h"

#include <gtest/gtest.h>

// Checks the version and usage texts by their fixed parts, not word for word; the settings path is
// asked for at run time, so the test fits each machine.
TEST(HelpText, VersionIsOneLineWithTheLicence)
{
    const std::string line = VersionLine();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // check.
    EXPECT_EQ(line.rfind("Quillbox 1.", 0), 0u) << line;
    EXPECT_NE(line.find("GPL-3.0-or-later"), std::string::npos) << line;
}

TEST(HelpText, UsageNamesTheToolSetUpAndThisMachinesSettings)
{
    const std::string text = UsageText();
    for (const std::string& part :
         {std::string("Usage: quillbox"), std::string("Configure Tools"),
          std::string("\" --ide-source \"%TEMPFILE\" --ide-folder \"%PATH\"\n"), ToolSettingsPath()}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
    }
}
