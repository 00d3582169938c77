/*
 * Picks a decoder by file extension, for loading a picture or just for asking its size. Both entry
 * points share KindOf but treat failure differently: LoadPicture lets the exceptions through,
 * while PictureSize turns an unknown extension or a file it cannot open into an empty result.
 */
#include "tools/PictureLoader.h"

#include "platform/EditorError.h"
#include "platform/FileAccess.h"
#include "tools/BitmapDecoder.h"
#include "tools/IconDecoder.h"
#include "tools/JpegDecoder.h"

#include <QFile>
#include <QFileInfo>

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
    // The message gets the extension as it was typed, not the lowered copy.
    throw EditorError(FailureKind::UnknownPictureExtension, {.value = extension});
}

} // namespace

QImage LoadPicture(const QString &fileName)
{
    // The kind is settled before the file is touched, so an unknown extension raises without any
    // reading. A metafile is still read in full before it is refused.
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
    throw EditorError(FailureKind::BadMetafile, {});
}

std::optional<QSize> PictureSize(const QString &fileName)
{
    PictureKind kind;
    try {
        kind = KindOf(fileName);
    } catch (const EditorError &) {
        return std::nullopt;
    }
    // Only a plain file: opening a named pipe would wait for a writer, and
    // the dialog asks for every name the user merely highlights.
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Bitmap and icon sizes sit at fixed places near the start, so a short read is enough. A
    // JPEG's frame header can come after segments of varying length, so its reader gets the open
    // file to seek in.
    switch (kind) {
    case PictureKind::Bitmap:
        return BitmapSize(file.read(64));
    case PictureKind::Icon:
        return IconSize(file.read(22));
    case PictureKind::Jpeg:
        return JpegSize(file);
    case PictureKind::Metafile:
        break;
    }
    return std::nullopt;
}
