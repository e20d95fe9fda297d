// Reading --ide-source and --ide-folder from the arguments after the library.
#include "app/ide_options.h"

namespace {

constexpr std::string_view kSourceOption = "--ide-source";
constexpr std::string_view kFolderOption = "--ide-folder";

bool IsOption(const std::string& argument)
{
    return argument == kSourceOption || argument == kFolderOption;
}

} // namespace

IdeOptions ParseIdeOptions(const std::vector<std::string>& afterLibrary, std::vector<std::string>& ignored)
{
    IdeOptions options;
    for (std::size_t i = 0; i < afterLibrary.size(); ++i) {
        const std::string& argument = afterLibrary[i];
        if (!IsOption(argument)) {
            ignored.push_back("Quillbox: ignored the unknown argument \"" + argument + "\"");
            continue;
        }
        // The IDE writes an empty value for an unsaved source's folder: that
        // is a value. Another option in its place is not.
        if (i + 1 >= afterLibrary.size() || IsOption(afterLibrary[i + 1])) {
            ignored.push_back("Quillbox: ignored " + argument + ", which needs a value after it");
            continue;
        }
        (argument == kSourceOption ? options.source : options.folder) = afterLibrary[++i];
    }
    return options;
}
