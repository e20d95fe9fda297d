// The entries of one settings file in memory, with group selection, key lookup, writing and iteration.
#pragma once

#include "settings/preference_entry.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Knows nothing about files, so that every reading and writing rule can be
// checked on text in memory; PreferenceFile adds the file around it.
class PreferenceDocument {
public:
    // A document with nothing loaded: reads give defaults, iteration fails.
    PreferenceDocument() = default;
    // A loaded document parsed from a file's raw bytes.
    static PreferenceDocument FromFileBytes(std::string_view bytes);
    // A loaded document without entries, as a newly created file starts.
    static PreferenceDocument Blank();

    bool IsLoaded() const { return loaded_; }
    bool IsModified() const { return modified_; }
    const std::vector<PreferenceEntry>& Entries() const { return entries_; }

    bool SelectGroup(std::string_view name);
    // The stored value of the first key of that name in the current group, if any.
    std::optional<std::string_view> FindValue(std::string_view key) const;
    std::int32_t ReadInteger(std::string_view key, std::int32_t defaultValue) const;
    QString ReadText(std::string_view key, const QString& defaultValue) const;
    void WriteInteger(std::string_view key, std::int32_t value);
    // Stores text (UTF-8) as the key's value. A text that would not read back
    // the same (one with a line break, or blanks at either end) is refused:
    // false, and nothing changes.
    bool WriteText(std::string_view key, std::string_view text);

    bool ExamineKeys();
    bool NextKey();
    QString KeyName() const;
    QString KeyValue() const;

    // The bytes a write-back puts into the file.
    std::string ToFileBytes() const;

private:
    // Index range [begin, end) of the current group's entries, header excluded.
    std::size_t SectionBegin() const;
    std::size_t SectionEnd() const;
    const PreferenceEntry* CursorKey() const;
    void StoreValue(std::string_view key, std::string value);

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::vector<PreferenceEntry> entries_;
    bool loaded_ = false;
    bool modified_ = false;
    std::size_t currentGroup_ = kNone; // header index, kNone for the top level
    std::string pendingGroup_;
    bool iterating_ = false;
    std::size_t cursor_ = kNone; // entry index, kNone before the first entry
};
