// Name rules for entries and examples; byte-wise, as every character they look for is ASCII.
#include "library/entry_names.h"

namespace library {
namespace {

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The position of the last slash or backslash; a plain loop, as find_last_of tries the set at every character.
std::size_t LastSeparator(std::string_view path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (path[i - 1] == '/' || path[i - 1] == '\\')
            return i - 1;
    }
    return std::string_view::npos;
}

std::string_view FilePartView(std::string_view path)
{
    const auto slash = LastSeparator(path);
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!part.empty() && part.front() == '"')
        part.remove_prefix(1);
    return part;
}

std::string_view ExtensionView(std::string_view path)
{
    const auto slash = LastSeparator(path);
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string_view extension = path.substr(dot + 1);
    const auto quote = extension.find('"');
    if (quote != std::string_view::npos)
        extension = extension.substr(0, quote);
    return extension;
}

// lowerWord is already lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lowerWord[i])
            return false;
    }
    return true;
}

} // namespace

std::string FilePart(std::string_view path)
{
    return std::string(FilePartView(path));
}

std::string FolderPart(std::string_view path)
{
    const auto slash = LastSeparator(path);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtensionOf(std::string_view path)
{
    return std::string(ExtensionView(path));
}

std::string BaseName(std::string_view path)
{
    const std::string file = FilePart(path);
    const std::string extension = ExtensionOf(path);
    if (extension.empty())
        return file;
    // A file part cut short by a quote can be shorter than the rule assumes.
    const std::size_t cut = extension.size() + 1;
    return cut >= file.size() ? std::string() : file.substr(0, file.size() - cut);
}

bool IsLibraryEntry(std::string_view fileName)
{
    // Called for every file of the library: views only, nothing allocated.
    const std::string_view extension = ExtensionView(fileName);
    if (!EqualsIgnoringCase(extension, "pb") && !EqualsIgnoringCase(extension, "pbi")
        && !EqualsIgnoringCase(extension, "pbp"))
        return false;
    // The base name as BaseName cuts it.
    const std::string_view file = FilePartView(fileName);
    const std::size_t cut = extension.size() + 1;
    const std::string_view base = cut >= file.size() ? std::string_view() : file.substr(0, file.size() - cut);
    const std::string_view tail = base.substr(base.size() > 8 ? base.size() - 8 : 0);
    return !EqualsIgnoringCase(tail, "_example");
}

std::string ExampleFileOf(std::string_view entryPath)
{
    return FolderPart(entryPath) + BaseName(entryPath) + "_Example." + ExtensionOf(entryPath);
}

} // namespace library
