// Reading an entry for "Paste Source" and "Copy Source": the preview's decoding, and a question for big texts.
#include "app/entry_source.h"

#include "library/display_name.h"
#include "library/entry_names.h"
#include "library/user_dialogs.h"
#include "platform/file_system.h"
#include "platform/code_page.h"
#include "text/source_text.h"

namespace {

QString Megabytes(std::int64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / static_cast<double>(1 << 20), 'f', 1);
}

} // namespace

std::optional<QString> EntrySourceText(const std::string& path, library::UserDialogs& dialogs, const QString& action)
{
    const std::int64_t size = platform::PathSize(path);
    if (size < 0)
        return std::nullopt;
    const QString name = QStringLiteral("\"") + library::DisplayName(library::FilePart(path)) + QStringLiteral("\"");
    if (size > kMostSourceBytes) {
        dialogs.ShowMessage(QStringLiteral("Quillbox"),
                            name + QStringLiteral(" holds more than ") + Megabytes(kMostSourceBytes)
                                + QStringLiteral(" MB, more than Quillbox pastes or copies."));
        return std::nullopt;
    }
    bool asked = false;
    const auto agreed = [&](std::int64_t bytes) {
        asked = true;
        return dialogs.AskYesNo(QStringLiteral("Quillbox"),
                                name + QStringLiteral(" holds ") + Megabytes(bytes) + QStringLiteral(" MB of text. ")
                                    + action + QStringLiteral("?"));
    };
    // A big file is not even read before the yes.
    if (size > kBigSourceBytes && !agreed(size))
        return std::nullopt;
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes, static_cast<std::size_t>(kMostSourceBytes)))
        return std::nullopt;
    const std::string text = SourceTextFromBytes(std::move(bytes), platform::AnsiToUtf8);
    // Decoding can make a text bigger than its file (ANSI, line ends).
    const auto length = static_cast<std::int64_t>(text.size());
    if (!asked && length > kBigSourceBytes && !agreed(length))
        return std::nullopt;
    if (text.empty())
        return std::nullopt;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
