// A settings file on disk: read whole at open, written back in one step at close.
#include "settings/preference_file.h"

#include "platform/file_system.h"
#include "platform/path_separator.h"

namespace {

// No settings or preference file comes near this; a bigger one is not one of
// them, and reading it would only cost memory.
constexpr std::size_t kMostFileBytes = 16u * 1024u * 1024u;

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.size();
    while (slash > 0 && !platform::IsPathSeparator(path[slash - 1]))
        --slash;
    if (slash == 0)
        return ".";
    return slash == 1 ? path.substr(0, 1) : path.substr(0, slash - 1);
}

} // namespace

PreferenceFile::~PreferenceFile()
{
    ClosePreferenceFile();
}

bool PreferenceFile::OpenPreferenceFile(const std::string& path)
{
    ClosePreferenceFile();
    path_ = path;
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes, kMostFileBytes))
        return false;
    document_ = PreferenceDocument::FromFileBytes(bytes);
    return true;
}

void PreferenceFile::OpenPreferenceBytes(std::string_view bytes)
{
    ClosePreferenceFile();
    document_ = PreferenceDocument::FromFileBytes(bytes);
}

bool PreferenceFile::CreatePreferenceFile(const std::string& path)
{
    ClosePreferenceFile();
    path_ = path;
    // The old content stays on disk until the close replaces it whole, so a
    // save that never completes cannot leave an empty or cut-off file. A file
    // whose owner may not write it has been frozen on purpose; the rename of
    // the new content would otherwise replace it regardless.
    if (path.empty() || platform::PathSize(path) == platform::kPathIsFolder || platform::IsReadOnlyPath(path)
        || !platform::FolderIsWritable(FolderOf(path)))
        return false;
    document_ = PreferenceDocument::Blank();
    created_ = true;
    return true;
}

bool PreferenceFile::UpdatePreferenceFile(const std::string& path)
{
    std::string bytes;
    const bool readable = platform::ReadFileBytes(path, bytes, kMostFileBytes);
    if (!CreatePreferenceFile(path))
        return false;
    if (readable)
        document_ = PreferenceDocument::FromFileBytes(bytes);
    updating_ = true;
    return true;
}

bool PreferenceFile::SelectGroup(std::string_view name)
{
    return document_.SelectGroup(name);
}

std::int32_t PreferenceFile::ReadInteger(std::string_view key, std::int32_t defaultValue)
{
    return document_.ReadInteger(key, defaultValue);
}

QString PreferenceFile::ReadText(std::string_view key, const QString& defaultValue)
{
    return document_.ReadText(key, defaultValue);
}

void PreferenceFile::WriteInteger(std::string_view key, std::int32_t value)
{
    document_.WriteInteger(key, value);
}

bool PreferenceFile::WriteText(std::string_view key, std::string_view text)
{
    return document_.WriteText(key, text);
}

bool PreferenceFile::ExamineKeys()
{
    return document_.ExamineKeys();
}

bool PreferenceFile::NextKey()
{
    return document_.NextKey();
}

QString PreferenceFile::KeyName() const
{
    return document_.KeyName();
}

QString PreferenceFile::KeyValue() const
{
    return document_.KeyValue();
}

void PreferenceFile::ClosePreferenceFile()
{
    // A created file is emptied even when nothing was written to it, as a
    // created file always is; only the moment of replacing moves to here.
    if (created_ && (document_.IsModified() || !updating_))
        platform::WriteFileAtomically(path_, document_.IsModified() ? document_.ToFileBytes() : std::string());
    path_.clear();
    document_ = PreferenceDocument();
    created_ = false;
    updating_ = false;
}
