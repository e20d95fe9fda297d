// Reading an entry for the find index: the same decoding as the preview, then declarations and lower-cased text.
#include "find/indexed_entry.h"

#include "highlight/keyword_table.h"
#include "library/entry_names.h"
#include "viewer/source_text.h"

namespace find {

std::string LowerText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    Highlighter::AppendLowerUtf8(text, out);
    return out;
}

IndexedEntry EntryOfPath(const std::string& root, const std::string& path)
{
    IndexedEntry entry;
    entry.path = path;
    const std::string_view relative =
        path.compare(0, root.size(), root) == 0 ? std::string_view(path).substr(root.size()) : std::string_view(path);
    entry.lowerPath = LowerText(relative);
    const std::size_t slash = entry.lowerPath.find_last_of('/');
    entry.lowerNameStart = slash == std::string::npos ? 0 : static_cast<std::uint32_t>(slash + 1);
    return entry;
}

FileRecord ReadFileRecord(const std::string& path)
{
    FileRecord record;
    std::string bytes;
    if (!platform::ReadFileHead(path, kMaxTextBytes, bytes, record.stamp)) {
        record.stamp = {};
        return record;
    }
    const std::string text = SourceTextFromBytes(std::move(bytes));
    record.declarations = DeclarationsOf(text);
    record.lowerText = LowerText(text);
    return record;
}

void CollectNames(IndexedEntry& entry)
{
    entry.lowerNames.clear();
    for (const FileRecord* file : {&entry.source, &entry.example}) {
        for (const Declaration& d : file->declarations)
            entry.lowerNames.push_back(LowerText(d.name));
    }
}

}  // namespace find
