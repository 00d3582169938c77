#include "platform/widgets/StylePictures.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

namespace {

const QString GroupBoxFrame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// The bytes of a value in memory order, each as two hex digits, low one first:
// how Qt spells numbers in the cache name of a picture loaded from a file.
template <typename T>
QString CacheDigits(T value)
{
    static const char digits[] = "0123456789abcdef";
    const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
    QString text;
    for (size_t i = 0; i < sizeof value; ++i) {
        text += QLatin1Char(digits[bytes[i] & 0xf]);
        text += QLatin1Char(digits[bytes[i] >> 4]);
    }
    return text;
}

// The name under which QPixmap(fileName) keeps a picture in the cache: the
// file's path, time and size, and the kind of pixmap (0, a colour pixmap).
QString FileCacheName(const QString &fileName)
{
    const QFileInfo info(fileName);
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath()
           + CacheDigits<uint>(uint(info.lastModified().toSecsSinceEpoch())) + CacheDigits<quint64>(info.size())
           + CacheDigits<uint>(0);
}

void Preload(const QString &fileName, const char *format, const QString &styleName)
{
    const QString cacheName = FileCacheName(fileName);
    QPixmap picture;
    if (QPixmapCache::find(cacheName, &picture))
        return;
    QImageReader reader(fileName, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return; // the style's own load will say why
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(cacheName, picture);
    // Newer styles look the frame up by a name of their own first.
    QPixmapCache::insert(styleName, picture);
}

} // namespace

void PreloadStylePictures()
{
    Preload(GroupBoxFrame, "png", QStringLiteral("fusion_groupbox"));
}
