// The --version line and the --help text.
#include "app/help_text.h"

#include "platform/path_separator.h"
#include "platform/standard_output.h"
#include "platform/user_folders.h"
#include "settings/app_data_folder.h"
#include "app/version.h"

#include <cstring>

// Builds the texts that describe the program and answers a command line that asks for one of them.
// AnswerHelpOrVersion looks through the arguments and sends either the version line or the usage
// text to standard output in a single write. The licence sentence is just returned, for a caller
// to show. No state is kept: a text is put together when asked for, and the usage text fetches its
// settings paths at that moment.
std::string VersionLine()
{
    return std::string("Quillbox ") + version::kVersionText + ", licensed " + version::kLicence;
}

std::string LicenceText()
{
    return std::string("Free software under the GNU General Public License, version 3 or later (") + version::kLicence
        + "), without any warranty. Built with Qt (GNU LGPL v3) and QScintilla (GNU GPL v3), "
          "whose licences come with it.";
}

std::string UsageText()
{
    // The settings paths are this machine's own, so the text is right on
    // either platform without naming both.
    std::string text;
    text += "Usage: quillbox LIBRARY-FOLDER [--ide-source FILE] [--ide-folder FOLDER]\n";
    text += "       quillbox --help | --version\n";
    text += "\n";
    text += "Shows the PureBasic snippets in LIBRARY-FOLDER beside the IDE's editor and hands\n";
    text += "them to the IDE. Without a folder it asks for one and remembers it.\n";
    text += "\n";
    text += "  --ide-source FILE    the IDE's current source (the tool's %TEMPFILE)\n";
    text += "  --ide-folder FOLDER  the folder of that source (the tool's %PATH)\n";
    text += "  --help, -h           print this text\n";
    text += "  --version            print the version and the licence\n";
    text += "\n";
    text += "Set up in the PureBasic IDE: Tools > Configure Tools..., New, then\n";
    text += "  Commandline:  the full path of this program\n";
    const char* library = platform::PathSeparator() == '\\' ? "C:\\Users\\Me\\Snippets" : "/home/me/Snippets";
    // The printed quotes belong in the IDE's field: they keep a path with blanks in one argument,
    // and let an empty %PATH still arrive as the value ParseIdeOptions expects.
    text += std::string("  Arguments:    \"") + library + "\" --ide-source \"%TEMPFILE\" --ide-folder \"%PATH\"\n";
    text += "  Name:         Quillbox\n";
    text += "  Event:        Menu Or Shortcut (leave \"Wait until tool quits\" unticked)\n";
    text += "\n";
    text += "Settings: Quillbox keeps its window state and library folder in\n";
    text += "  " + ToolSettingsPath() + "\n";
    // Folder and file name are joined as they come, so the folder has to end in a separator.
    text += "and takes the IDE's look from " + platform::PureBasicSettingsFolder() + platform::IdePreferencesFileName()
        + "\n";
    text += "(or the file the IDE names in PB_TOOL_Preferences).\n";
    text += "The user guide is under ? > Website in the program.\n";
    return text;
}

bool AnswerHelpOrVersion(int argc, char** argv)
{
    // argv[0] is the program itself. The first match decides: "--help --version" prints the usage
    // text.
    for (int i = 1; i < argc; ++i) {
        const bool version = std::strcmp(argv[i], "--version") == 0;
        if (version || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            platform::WriteStandardOutput(version ? VersionLine() + "\n" : UsageText());
            return true;
        }
    }
    return false;
}
