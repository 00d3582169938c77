#include "tools/PictureLoader.h"

#include "platform/EditorError.h"
#include "platform/FileAccess.h"
#include "tools/JpegDecoder.h"

#include <QFileInfo>
#include <QPainter>

namespace {

enum class PictureKind { Bitmap, Icon, Metafile, Jpeg };

PictureKind KindOf(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    const QString lower = extension.toLower();
    if (lower == u"bmp")
        return PictureKind::Bitmap;
    if (lower == u"ico")
        return PictureKind::Icon;
    if (lower == u"emf" || lower == u"wmf")
        return PictureKind::Metafile;
    if (lower == u"jpg" || lower == u"jpeg")
        return PictureKind::Jpeg;
    throw EditorError(QStringLiteral("Extension de fichier graphique inconnue (.%1)").arg(extension));
}

QImage DecodeBitmap(const QByteArray &bytes)
{
    const QImage picture = QImage::fromData(bytes, "BMP");
    if (picture.isNull())
        throw EditorError(QStringLiteral("Image bitmap incorrecte"));
    return picture.convertToFormat(QImage::Format_RGB32);
}

QImage DecodeIcon(const QByteArray &bytes)
{
    const QImage icon = QImage::fromData(bytes, "ICO");
    if (icon.isNull())
        throw EditorError(QStringLiteral("Image icône incorrecte"));
    QImage picture(icon.size(), QImage::Format_RGB32);
    if (picture.isNull())
        throw EditorError(QStringLiteral("Image icône incorrecte"));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, icon);
    return picture;
}

} // namespace

QImage LoadPicture(const QString &fileName)
{
    const PictureKind kind = KindOf(fileName);
    const QByteArray bytes = ReadWholeFile(QFileInfo(fileName).absoluteFilePath());
    switch (kind) {
    case PictureKind::Bitmap:
        return DecodeBitmap(bytes);
    case PictureKind::Icon:
        return DecodeIcon(bytes);
    case PictureKind::Jpeg:
        return DecodeJpeg(bytes);
    case PictureKind::Metafile:
        break;
    }
    throw EditorError(QStringLiteral("MetaFichier incorrect"));
}
