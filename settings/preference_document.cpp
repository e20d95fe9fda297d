// Group selection, key lookup, writing and iteration over a settings file's entries.
#include "settings/preference_document.h"

using Kind = PreferenceEntry::Kind;

// Keeps a settings file as one flat list of entries, where a group is simply the run from its
// header to the next header. SelectGroup sets the range that lookups, writes and iteration work
// in, or remembers a missing group's name until the first write creates it. Iteration needs
// ExamineKeys first, then NextKey before each KeyName or KeyValue. Comments stay in the list, so
// they survive a write-back.
PreferenceDocument PreferenceDocument::FromFileBytes(std::string_view bytes)
{
    PreferenceDocument document;
    document.entries_ = ParsePreferenceText(DecodePreferenceBytes(bytes));
    document.loaded_ = true;
    return document;
}

// Marked as loaded so that ExamineKeys succeeds on it, although NextKey then finds nothing.
PreferenceDocument PreferenceDocument::Blank()
{
    PreferenceDocument document;
    document.loaded_ = true;
    return document;
}

bool PreferenceDocument::SelectGroup(std::string_view name)
{
    if (name.empty()) {
        currentGroup_ = kNone;
        pendingGroup_.clear();
        return true;
    }
    // The first matching header wins; a later group of the same name cannot be selected.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == Kind::GroupHeader && PreferenceNamesMatch(entries_[i].name, name)) {
            currentGroup_ = i;
            pendingGroup_.clear();
            return true;
        }
    }
    // currentGroup_ keeps its old index here, so the methods that use it must test pendingGroup_
    // first, or they would work in the previously selected group.
    pendingGroup_ = name;
    return false;
}

std::size_t PreferenceDocument::SectionBegin() const
{
    return currentGroup_ == kNone ? 0 : currentGroup_ + 1;
}

// With entries key, header G, key, header H, selecting G (index 1) gives the range 2 to 3. The top
// level ends at the first header.
std::size_t PreferenceDocument::SectionEnd() const
{
    std::size_t i = SectionBegin();
    while (i < entries_.size() && entries_[i].kind != Kind::GroupHeader)
        ++i;
    return i;
}

// The view points into entries_, so it must not be kept across a write. Of duplicate keys, the
// first one answers.
std::optional<std::string_view> PreferenceDocument::FindValue(std::string_view key) const
{
    if (!pendingGroup_.empty())
        return std::nullopt;
    for (std::size_t i = SectionBegin(), end = SectionEnd(); i < end; ++i) {
        if (entries_[i].kind == Kind::Key && PreferenceNamesMatch(entries_[i].name, key))
            return entries_[i].value;
    }
    return std::nullopt;
}

std::int32_t PreferenceDocument::ReadInteger(std::string_view key, std::int32_t defaultValue) const
{
    const auto value = FindValue(key);
    // The default is only for a missing key; one that is present without a number gives 0.
    return value ? ParsePreferenceInteger(*value) : defaultValue;
}

QString PreferenceDocument::ReadText(std::string_view key, const QString& defaultValue) const
{
    const auto value = FindValue(key);
    if (!value)
        return defaultValue;
    // Parsing keeps trailing blanks in the stored value, so they are removed here.
    const std::string_view trimmed = TrimPreferenceBlanks(*value);
    return QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
}

void PreferenceDocument::WriteInteger(std::string_view key, std::int32_t value)
{
    StoreValue(key, std::to_string(value));
}

bool PreferenceDocument::WriteText(std::string_view key, std::string_view text)
{
    // Parsing would split the text at a line break and drop leading blanks, and ReadText drops
    // trailing ones. Empty text passes.
    if (text.find_first_of("\r\n") != std::string_view::npos || TrimPreferenceBlanks(text).size() != text.size())
        return false;
    StoreValue(key, std::string(text));
    return true;
}

void PreferenceDocument::StoreValue(std::string_view key, std::string text)
{
    // The header goes at the end of the list, and must be there before SectionEnd is computed, so
    // that the key lands under it.
    if (!pendingGroup_.empty()) {
        entries_.push_back({Kind::GroupHeader, pendingGroup_, {}});
        currentGroup_ = entries_.size() - 1;
        pendingGroup_.clear();
    }
    const std::size_t end = SectionEnd();
    for (std::size_t i = SectionBegin(); i < end; ++i) {
        if (entries_[i].kind == Kind::Key && PreferenceNamesMatch(entries_[i].name, key)) {
            // The name is replaced too, so the file takes on the caller's upper and lower case.
            entries_[i].name = key;
            entries_[i].value = std::move(text);
            modified_ = true;
            return;
        }
    }
    // A new key goes just before the next header. The current header lies ahead of that point, so
    // currentGroup_ stays valid.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(end),
                    {Kind::Key, std::string(key), std::move(text)});
    // Keep an iteration standing on the same entry when the insertion lands before it.
    if (iterating_ && cursor_ != kNone && cursor_ >= end)
        ++cursor_;
    modified_ = true;
}

bool PreferenceDocument::ExamineKeys()
{
    iterating_ = false;
    cursor_ = kNone;
    if (!loaded_ || !pendingGroup_.empty())
        return false;
    // Starts on the header itself, or before the first entry at the top level, so a first NextKey
    // reaches the entry after it.
    cursor_ = currentGroup_;
    iterating_ = true;
    return true;
}

bool PreferenceDocument::NextKey()
{
    if (!iterating_ || !pendingGroup_.empty())
        return false;
    std::size_t i = cursor_ == kNone ? 0 : cursor_ + 1;
    while (i < entries_.size() && entries_[i].kind == Kind::Comment)
        ++i;
    // The cursor stays put at the end of the group, so KeyName still gives the last key and
    // another call fails again.
    if (i >= entries_.size() || entries_[i].kind == Kind::GroupHeader)
        return false;
    cursor_ = i;
    return true;
}

const PreferenceEntry* PreferenceDocument::CursorKey() const
{
    // kNone is the largest index, so the size test also covers a top-level iteration before its
    // first NextKey.
    if (!iterating_ || !pendingGroup_.empty() || cursor_ >= entries_.size())
        return nullptr;
    const PreferenceEntry& entry = entries_[cursor_];
    return entry.kind == Kind::Key ? &entry : nullptr;
}

QString PreferenceDocument::KeyName() const
{
    const PreferenceEntry* entry = CursorKey();
    return entry ? QString::fromStdString(entry->name) : QString();
}

QString PreferenceDocument::KeyValue() const
{
    const PreferenceEntry* entry = CursorKey();
    if (!entry)
        return QString();
    const std::string_view trimmed = TrimPreferenceBlanks(entry->value);
    return QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
}

std::string PreferenceDocument::ToFileBytes() const
{
    return FormatPreferenceEntries(entries_);
}
