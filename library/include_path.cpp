// Relative include paths through QDir, which knows drives and the platform's separators.
#include "library/include_path.h"

#include <QDir>

namespace library {
namespace {

QString FromBytes(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

std::string IncludePathFor(const std::string& entry, const std::string& sourceFolder, bool relative)
{
    if (!relative || sourceFolder.empty())
        return entry;
    const QString path = QDir(FromBytes(sourceFolder)).relativeFilePath(FromBytes(entry));
    // Across drives QDir gives the path back as it was: absolute.
    if (QDir::isAbsolutePath(path))
        return entry;
    return QDir::toNativeSeparators(path).toStdString();
}

std::string PathKey(const std::string& path, const platform::FileNameRules& rules)
{
    QString key = FromBytes(path);
    for (const char separator : rules.separators)
        key.replace(QLatin1Char(separator), QLatin1Char('/'));
    key = QDir::cleanPath(key);
    if (rules.namesIgnoreCase)
        key = key.toCaseFolded();
    return key.toStdString();
}

} // namespace library
