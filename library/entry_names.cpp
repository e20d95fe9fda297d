// Name rules for entries and examples; byte-wise, as every character they look for is ASCII.
#include "library/entry_names.h"

#include <algorithm>

namespace library {
namespace {

constexpr std::string_view kSeparators = "/\\";

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

} // namespace

std::string FilePart(std::string_view path)
{
    const auto slash = path.find_last_of(kSeparators);
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!part.empty() && part.front() == '"')
        part.remove_prefix(1);
    return std::string(part);
}

std::string FolderPart(std::string_view path)
{
    const auto slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtensionOf(std::string_view path)
{
    const auto slash = path.find_last_of(kSeparators);
    const auto dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string_view extension = path.substr(dot + 1);
    const auto quote = extension.find('"');
    if (quote != std::string_view::npos)
        extension = extension.substr(0, quote);
    return std::string(extension);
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
    const std::string extension = Lower(ExtensionOf(fileName));
    if (extension != "pb" && extension != "pbi" && extension != "pbp")
        return false;
    const std::string base = BaseName(fileName);
    const std::string_view tail = std::string_view(base).substr(base.size() > 8 ? base.size() - 8 : 0);
    return Lower(tail) != "_example";
}

std::string ExampleFileOf(std::string_view entryPath)
{
    return FolderPart(entryPath) + BaseName(entryPath) + "_Example." + ExtensionOf(entryPath);
}

} // namespace library
