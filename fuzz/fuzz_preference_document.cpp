// Fuzz target: the settings dialect parsed from arbitrary bytes, looked up, changed, and written back.
#include "settings/preference_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Splits the input at the first NUL: a group and key name to look up, then the file.
std::string_view TakeName(std::string_view& data)
{
    const auto nul = data.find('\0');
    if (nul == std::string_view::npos)
        return {};
    const std::string_view name = data.substr(0, nul);
    data.remove_prefix(nul + 1);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::string_view name = TakeName(data);

    PreferenceDocument document = PreferenceDocument::FromFileBytes(data);
    for (const std::string_view group : {std::string_view(), name, std::string_view("Editor")}) {
        document.SelectGroup(group);
        (void)document.ReadInteger(name, -7);
        (void)document.ReadText(name, QString());
        if (document.ExamineKeys()) {
            while (document.NextKey()) {
                (void)document.KeyName();
                (void)document.KeyValue();
            }
        }
    }

    // What is written back must read in as the same entries, or a save would
    // change lines nobody touched.
    const std::string written = document.ToFileBytes();
    if (PreferenceDocument::FromFileBytes(written).Entries() != document.Entries())
        std::abort();

    // Writing while iterating, into a group that may not exist yet.
    document.SelectGroup(name);
    document.ExamineKeys();
    document.NextKey();
    document.WriteInteger(name.empty() ? std::string_view("Key") : name, static_cast<std::int32_t>(size));
    document.NextKey();
    (void)document.ToFileBytes();
    return 0;
}
