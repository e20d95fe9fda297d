// One settings file in the INI dialect shared by Quillbox and the PureBasic IDE, read and written by key.
#pragma once

#include "settings/preference_document.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

// Holds one parsed file from Open/CreatePreferenceFile until ClosePreferenceFile
// (or the destructor). Opening or creating while a file is held closes it first.
// Names and values are UTF-8; group and key names match folding ASCII letters only.
class PreferenceFile {
public:
    PreferenceFile() = default;
    ~PreferenceFile();
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    // False when the file cannot be read (not a regular file, or over 16 MB); it
    // then reads as a file without entries.
    bool OpenPreferenceFile(const std::string& path);
    // Holds a file of these bytes as if it had been read from disk; nothing
    // is ever written for it.
    void OpenPreferenceBytes(std::string_view bytes);
    // Starts an empty file that replaces path at close. False, and nothing will be
    // written, when its folder does not exist or cannot be written to. The old file
    // is left as it is until the close writes the new content in one step.
    bool CreatePreferenceFile(const std::string& path);
    // As CreatePreferenceFile, but the new file starts with the old one's
    // entries (none when it cannot be read), and the close replaces the file
    // only when something was written.
    bool UpdatePreferenceFile(const std::string& path);

    // Empty name: the top level. True when the group exists (or the name is empty).
    bool SelectGroup(std::string_view name);
    std::int32_t ReadInteger(std::string_view key, std::int32_t defaultValue);
    QString ReadText(std::string_view key, const QString& defaultValue);
    void WriteInteger(std::string_view key, std::int32_t value);
    // False, and nothing written, for a text that would not read back the same.
    bool WriteText(std::string_view key, std::string_view text);

    bool ExamineKeys();
    bool NextKey();
    QString KeyName() const;
    QString KeyValue() const;

    // Writes a created file back when it was changed, then forgets everything.
    void ClosePreferenceFile();

private:
    std::string path_;
    PreferenceDocument document_;
    bool created_ = false;
    bool updating_ = false;
};
