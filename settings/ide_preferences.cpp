// The tree's colours and font and the encoding of new files, taken from the IDE's preference file.
#include "settings/ide_preferences.h"

#include "platform/user_folders.h"
#include "settings/app_data_folder.h"
#include "settings/preference_file.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace {

// Carries the IDE's look over to a tree widget and its text encoding to new files.
// ApplyIdePreferences opens the preferences through OpenIdePreferences, which falls back to text
// generated from the tables below, and then reads both cases by the same keys. The encoding ends
// up in this one process-wide variable, which has no lock and is reached through NewFileEncoding
// and SetNewFileEncoding.
FileEncoding newFileEncoding = FileEncoding::Ansi;

// The IDE's own colour scheme, each colour written as the IDE writes it: $BBGGRR.
struct DefaultColor {
    const char* key;
    std::int32_t color;
};
// Blue is the high byte: 0xDFFFFF means red 255, green 255, blue 223.
constexpr DefaultColor kDefaultColors[] = {
    {"BackgroundColor", 0xDFFFFF},  {"BasicKeywordColor", 0x666600},
    {"PureKeywordColor", 0x666600}, {"CommentColor", 0xAAAA00},
    {"StringColor", 0xFF8000},      {"ConstantColor", 0x724B92},
    {"NormalTextColor", 0},         {"NumberColor", 0},
    {"OperatorColor", 0},           {"SeparatorColor", 0},
    {"StructureColor", 0},          {"PointerColor", 0},
    {"LineNumberColor", 0x808080},  {"LineNumberBackColor", 0xD7FFFF},
    {"CurrentLineColor", 0xB7FFFF}, {"SelectionColor", 0xC0C0C0},
    {"SelectionFrontColor", 0},     {"CustomKeywordColor", 0x660000},
};
constexpr int kDefaultFontSize = 10;

constexpr const char* kDefaultFoldStarts[] = {";{",           "Macro",         "Procedure", "ProcedureC",
                                              "ProcedureDLL", "ProcedureCDLL", "Module",    "DeclareModule",
                                              "CompilerIf",   "EnableASM"};
// Numbered separately from the start words, so an end word's position does not pair it with a
// start word.
constexpr const char* kDefaultFoldEnds[] = {
    ";}", "EndMacro", "EndProcedure", "EndModule", "EndDeclareModule", "CompilerEndIf", "DisableASM"};

// The inverse of ColorFromIde, with alpha dropped: red 1, green 2, blue 3 gives 0x030201.
std::int32_t ColorToIde(const QColor& color)
{
    return static_cast<std::int32_t>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace

FileEncoding NewFileEncoding()
{
    return newFileEncoding;
}

void SetNewFileEncoding(FileEncoding encoding)
{
    newFileEncoding = encoding;
}

QColor ColorFromIde(std::int32_t bgr)
{
    // Unsigned, so the shifts are plain bit moves; bits above the low 24 are ignored.
    const auto value = static_cast<std::uint32_t>(bgr);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

std::string IdeDefaultPreferences()
{
    std::string text = "[Editor]\n";
    // Colours are written in decimal because ParsePreferenceInteger stops at the first non-digit:
    // 0xDFFFFF becomes 14680063, whereas a hexadecimal form would read back as 0.
    for (const DefaultColor& entry : kDefaultColors)
        text += std::string(entry.key) + " = " + std::to_string(entry.color) + "\n";
    text += "EditorFontName = " + std::string(platform::IdeDefaultEditorFont()) + "\n";
    text += "EditorFontSize = " + std::to_string(kDefaultFontSize) + "\n[Folding]\n";
    // The increment comes before use, so keys run from Start_1 to Start_10; the count restarts
    // below for End_1 to End_7.
    int number = 0;
    for (const char* word : kDefaultFoldStarts)
        text += "Start_" + std::to_string(++number) + " = " + word + "\n";
    number = 0;
    for (const char* word : kDefaultFoldEnds)
        text += "End_" + std::to_string(++number) + " = " + word + "\n";
    // A new installation of the IDE writes its new sources in UTF-8.
    text += "[CompilerDefaults]\nTextEncoding = 1\n";
    return text;
}

bool OpenIdePreferences(PreferenceFile& file)
{
    if (file.OpenPreferenceFile(IdePreferencesPath()))
        return true;
    // This closes whatever the failed open left behind before it parses the default text.
    file.OpenPreferenceBytes(IdeDefaultPreferences());
    return false;
}

void ApplyIdePreferences(QWidget& tree)
{
    PreferenceFile file;
    // The result can be ignored, since either way the file now holds something to read.
    OpenIdePreferences(file);
    // Needed before the reads: with no group selected, only keys ahead of the first header would
    // be found.
    file.SelectGroup("Editor");

    QPalette palette = tree.palette();
    // The tree's present colour is the fallback for a missing key, so a file without it leaves
    // that colour's red, green and blue as they were.
    const QColor background =
        ColorFromIde(file.ReadInteger("BackgroundColor", ColorToIde(palette.color(QPalette::Base))));
    const QColor text = ColorFromIde(file.ReadInteger("BasicKeywordColor", ColorToIde(palette.color(QPalette::Text))));
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    tree.setPalette(palette);

    // These fallbacks serve a preference file that lacks the key. A key that is present but not
    // numeric reads as 0, which the size check below skips.
    const int size = file.ReadInteger("EditorFontSize", 10);
    const QString face = file.ReadText("EditorFontName", QStringLiteral("Courier"));
    QFont font(face);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    // Qt rejects sizes below 1 point; the face is still worth taking.
    if (size > 0)
        font.setPointSize(size);
    tree.setFont(font);

    file.SelectGroup("CompilerDefaults");
    // A missing group or key gives 0 and so Ansi; any nonzero number selects Utf8.
    SetNewFileEncoding(file.ReadInteger("TextEncoding", 0) != 0 ? FileEncoding::Utf8 : FileEncoding::Ansi);
    file.ClosePreferenceFile();
}
