// The size of a picture from its header alone, as the dialog's preview
// reads it before it decodes anything.
#include "tests/tools/PictureBytes.h"
#include "tools/PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// A size is expected even where the decoders would refuse the picture, as with 65500 x 65500; no
// size is an empty optional, not an error.
TEST(PictureSize, ComesFromTheHeaderAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The local QFile closes on return, so the bytes are on disk before the path is used.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Two comments of 60000 bytes before the frame header, which the size
    // reading skips.
    QByteArray padded = JpegClaiming(300, 200);
    for (int i = 0; i < 2; ++i) {
        QByteArray comment("\xFF\xFE\xEA\x62", 4); // 60002 bytes with the length
        comment.append(QByteArray(60000, 'c'));
        // Position 2 is just behind the start marker. Each segment takes 60004 bytes, so the frame
        // header moves back by 120008.
        padded.insert(2, comment);
    }
    const QString pipe = dir.filePath("pipe.bmp");
    // An ordinary blocking open of a pipe for reading waits for a writer, and none ever comes
    // here.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    QByteArray icon256 = Encoded(QImage(16, 16, QImage::Format_ARGB32), "ICO");
    // The entry has one byte for each side, and 0 stands for 256. The image inside stays 16 x 16,
    // so the expected size can only come from the directory.
    icon256[6] = 0;
    icon256[7] = 0;

    // The files are written while this table is built. The cut JPEG keeps 9 bytes from its frame
    // marker: marker, length, precision, height and width, so it ends right after the size.
    const struct {
        QString fileName;
        std::optional<QSize> size;
    } cases[] = {
        {write("header.bmp", Bmp({.width = 300, .height = 200})), QSize(300, 200)},
        {write("top-down.BMP", Bmp({.width = 3, .height = -7})), QSize(3, 7)},
        {write("huge.bmp", Bmp({.width = 65500, .height = 65500})), QSize(65500, 65500)},
        {write("core.bmp", Bmp({.width = 40, .height = 30, .infoSize = 12})), QSize(40, 30)},
        {write("icon.ico", Encoded(QImage(16, 32, QImage::Format_ARGB32), "ICO")), QSize(16, 32)},
        {write("icon256.ico", icon256), QSize(256, 256)},
        {write("huge.jpg", JpegClaiming(65500, 65500, 632)), QSize(65500, 65500)},
        {write("padded.jpeg", padded), QSize(300, 200)},
        {write("cut.jpg", JpegClaiming(300, 200).left(MarkerAt(JpegClaiming(300, 200), 0xC0) + 9)), QSize(300, 200)},
        {write("no-frame.jpg", QByteArray("\xFF\xD8\xFF\xDA\0\2", 6)), std::nullopt},
        {write("text.jpg", "plain text"), std::nullopt},
        {write("short.bmp", "BM"), std::nullopt},
        {write("drawing.wmf", QByteArray(64, '\0')), std::nullopt},
        {write("picture.png", Encoded(QImage(4, 4, QImage::Format_RGB32), "PNG")), std::nullopt},
        {dir.filePath("missing.bmp"), std::nullopt},
        {pipe, std::nullopt}, // at once, without waiting for a writer
        {dir.filePath("folder.jpg"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureSize(c.fileName), c.size) << c.fileName.toStdString();
}

} // namespace
