// Showing file system bytes: UTF-8 first, single stray bytes as Windows-1252.
#include "library/display_name.h"

#include "text/encoding.h"

#include <QStringDecoder>

namespace library {
// Tries the whole string as UTF-8 and, only when that fails, rebuilds it piece by piece,
// converting each byte that begins no valid sequence from Windows-1252.
QString DisplayName(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    std::string repaired;
    repaired.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        // In the bytes 61 E9 62, E9 gives length 0 and becomes é, while 61 and 62 are copied as
        // they are.
        const std::size_t length = text::DecodeUtf8(bytes.substr(i)).length;
        if (length == 0) {
            repaired += text::Windows1252ToUtf8(bytes.substr(i, 1));
            ++i;
        } else {
            repaired.append(bytes.substr(i, length));
            i += length;
        }
    }
    return QString::fromStdString(repaired);
}

} // namespace library
