// The tree's colours and font and the encoding of new files, taken from the IDE's preference file.
#include "settings/ide_preferences.h"

#include "settings/app_data_folder.h"
#include "settings/preference_file.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace {

FileEncoding newFileEncoding = FileEncoding::Ansi;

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
    const auto value = static_cast<std::uint32_t>(bgr);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void ApplyIdePreferences(QWidget& tree)
{
    PreferenceFile file;
    file.OpenPreferenceFile(IdePreferencesPath());
    file.SelectGroup("Editor");

    QPalette palette = tree.palette();
    const QColor background =
        ColorFromIde(file.ReadInteger("BackgroundColor", ColorToIde(palette.color(QPalette::Base))));
    const QColor text = ColorFromIde(file.ReadInteger("BasicKeywordColor", ColorToIde(palette.color(QPalette::Text))));
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    tree.setPalette(palette);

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
    SetNewFileEncoding(file.ReadInteger("TextEncoding", 0) != 0 ? FileEncoding::Utf8 : FileEncoding::Ansi);
    file.ClosePreferenceFile();
}
