// An entry's own text for the clipboard or the IDE, decoded as its preview shows it.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace library {
class UserDialogs;
}

// Texts above this many bytes are pasted or copied only after a yes.
constexpr std::int64_t kBigSourceBytes = std::int64_t{1} << 20;
// A file above this many bytes (as much as a preview shows) is not read at
// all: a paste is the whole file or nothing.
constexpr std::int64_t kMostSourceBytes = std::int64_t{64} << 20;

// The text of the file at path, decoded exactly as the preview decodes it.
// When the file or its text is over kBigSourceBytes the user is asked first
// whether to action ("Paste all of it into the IDE"); nothing when the answer
// is no, the file cannot be read or its text is empty. A file over
// kMostSourceBytes gets a message saying so, and nothing else.
std::optional<QString> EntrySourceText(const std::string& path, library::UserDialogs& dialogs, const QString& action);
