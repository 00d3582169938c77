#pragma once

// What the picture targets share: the input as a picture file loaded by the
// tool's loader, and the size limit a loaded picture keeps to.

#include "FuzzCheck.h"

#include "platform/EditorError.h"
#include "tools/PictureLoader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

// At most 16384 pixels a side and 256 MiB in true colour.
inline bool WithinPictureLimit(int64_t width, int64_t height)
{
    return width <= 16384 && height <= 16384 && width * height * 4 <= int64_t(256) << 20;
}

// How every reader refuses a header that claims more: libjpeg's "image too
// big" error.
inline const QString TooBigMessage = QStringLiteral("Erreur JPEG #41");

struct LoadResult {
    std::optional<QImage> picture;
    QString message; // when refused
};

// Writes the input as "picture.<extension>" of a temporary folder and loads it.
inline LoadResult LoadAsFile(const char *extension, const uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    Check(folder.isValid(), "a temporary folder");
    const QString path = folder.filePath(QStringLiteral("picture.") + QString::fromLatin1(extension));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
              "writing the input as a picture file");
    }
    try {
        QImage picture = LoadPicture(path);
        Check(!picture.isNull(), "the loader handed back a null picture");
        Check(picture.format() == QImage::Format_RGB32, "a loaded picture is not true colour");
        Check(WithinPictureLimit(picture.width(), picture.height()) || !Pending::StrictPictureReaders,
              "a picture over the size limit loaded");
        return {std::move(picture), {}};
    } catch (const EditorError &error) {
        return {std::nullopt, error.message()};
    }
}

inline uint32_t Le16(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

inline uint32_t Le32(const uint8_t *p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

inline std::string Size(int64_t w, int64_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}
