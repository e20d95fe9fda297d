// Name rules for entries and examples; byte-wise, as every character they look for is ASCII.
#include "library/entry_names.h"

#include "text/case_folding.h"

namespace library {
namespace {

// The position of the last separator; a plain loop over the path, as the set is one or two characters.
std::size_t LastSeparator(std::string_view path, const FileNameRules& rules)
{
    // i stays one above the position it looks at, because an unsigned index could not count below
    // 0 to end the loop; an empty path goes straight to npos.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (rules.separators.find(path[i - 1]) != std::string_view::npos)
            return i - 1;
    }
    return std::string_view::npos;
}

// The result views path's own characters, so path must outlive it; FilePart hands out a copy
// instead.
std::string_view FilePartView(std::string_view path, const FileNameRules& rules)
{
    const auto slash = LastSeparator(path, rules);
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (rules.quotesDelimitNames && !part.empty() && part.front() == '"')
        part.remove_prefix(1);
    return part;
}

std::string_view ExtensionView(std::string_view path, const FileNameRules& rules)
{
    const auto slash = LastSeparator(path, rules);
    const auto dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name: in "a.b/c" the dot is at 1 and the
    // slash at 3, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string_view extension = path.substr(dot + 1);
    const auto quote = rules.quotesDelimitNames ? extension.find('"') : std::string_view::npos;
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
        // Only text is folded, so a capital letter in lowerWord would never match.
        if (text::LowerAscii(text[i]) != lowerWord[i])
            return false;
    }
    return true;
}

} // namespace

std::string FilePart(std::string_view path, const FileNameRules& rules)
{
    return std::string(FilePartView(path, rules));
}

std::string FolderPart(std::string_view path, const FileNameRules& rules)
{
    // The separator is kept so that a file name can be appended directly: "lib/Sort.pb" gives
    // "lib/".
    const auto slash = LastSeparator(path, rules);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtensionOf(std::string_view path, const FileNameRules& rules)
{
    return std::string(ExtensionView(path, rules));
}

std::string GetBaseName(std::string_view path, const FileNameRules& rules)
{
    const std::string file = FilePart(path, rules);
    const std::string extension = ExtensionOf(path, rules);
    // With no extension nothing is cut, so a name that ends in a dot keeps it: "Sort." stays
    // "Sort.".
    if (extension.empty())
        return file;
    // A file part cut short by a quote can be shorter than the rule assumes.
    const std::size_t cut = extension.size() + 1;
    return cut >= file.size() ? std::string() : file.substr(0, file.size() - cut);
}

bool IsLibraryEntry(std::string_view fileName, const FileNameRules& rules)
{
    // Called for every file of the library: views only, nothing allocated.
    PairedName name;
    // "notes.txt" fails the split, while "Sort_Example.pb" splits but is turned down as an
    // example.
    return SplitPairedName(fileName, name, rules) && !name.IsExample();
}

// For "Sort_Example.pb" the extension is "pb" and cut is 3, which leaves "Sort_Example"; its last
// 8 characters become the suffix and "Sort" the base. The views point into fileName, so it must
// outlive name.
bool SplitPairedName(std::string_view fileName, PairedName& name, const FileNameRules& rules)
{
    name.extension = ExtensionView(fileName, rules);
    // On false, name.extension is already overwritten while base and suffix keep their old values,
    // so name is only usable after true.
    if (!EqualsIgnoringCase(name.extension, "pb") && !EqualsIgnoringCase(name.extension, "pbi")
        && !EqualsIgnoringCase(name.extension, "pbp"))
        return false;
    // The base name as GetBaseName cuts it.
    const std::string_view file = FilePartView(fileName, rules);
    const std::size_t cut = name.extension.size() + 1;
    name.base = cut >= file.size() ? std::string_view() : file.substr(0, file.size() - cut);
    constexpr std::string_view kSuffix = "_example";
    // Cleared because IsExample tests only the suffix: one left from an earlier split would make
    // an entry pass for an example.
    name.suffix = {};
    if (name.base.size() >= kSuffix.size()
        && EqualsIgnoringCase(name.base.substr(name.base.size() - kSuffix.size()), kSuffix)) {
        // The suffix has to be taken before the base is shortened, as its position is worked out
        // from the base's end.
        name.suffix = name.base.substr(name.base.size() - kSuffix.size());
        name.base.remove_suffix(kSuffix.size());
    }
    return true;
}

bool PairedName::IsExampleOf(const PairedName& entry) const
{
    // The base must match in case as well: "sort_example.pb" is no example of "Sort.pb", but
    // "Sort_example.PB" is. Equal extension sizes let the loop below index both.
    if (!IsExample() || entry.IsExample() || base != entry.base || extension.size() != entry.extension.size())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (text::LowerAscii(extension[i]) != text::LowerAscii(entry.extension[i]))
            return false;
    }
    return true;
}

bool PairedName::IsExactExampleOf(const PairedName& entry) const
{
    // Here "Sort_example.pb" fails for "Sort.pb", since its suffix differs from "_Example" in
    // case.
    return IsExampleOf(entry) && suffix == "_Example" && extension == entry.extension;
}

std::string ExampleFileOf(std::string_view entryPath, const FileNameRules& rules)
{
    // "lib/Sort.PB" gives "lib/Sort_Example.PB". The spelling "_Example" must stay the same as in
    // IsExactExampleOf, and must match SplitPairedName's suffix when lower-cased, or new examples
    // would show up as entries.
    return FolderPart(entryPath, rules) + GetBaseName(entryPath, rules) + "_Example." + ExtensionOf(entryPath, rules);
}

} // namespace library
