// The icon reader: every image of the file checked against its headers
// before Qt's reader draws it.
#include "tests/tools/PictureBytes.h"
#include "tools/IconDecoder.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Each case below compares the whole message, so a file refused for the wrong reason fails as
// well.
const QString Incorrect = QStringLiteral("Image icône incorrecte");
// The number comes from libjpeg's own header, so it follows the library the test is built with.
const QString TooBig = QStringLiteral("Erreur JPEG #%1").arg(JERR_IMAGE_TOO_BIG);

// A 16 x 16 icon: a black left half, the rest transparent.
QImage HalfBlack()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the right half is transparent only because of
    // this fill.
    icon.fill(Qt::transparent);
    // The temporary painter ends with this statement, before the image is returned.
    QPainter(&icon).fillRect(0, 0, 8, 16, Qt::black);
    return icon;
}

// An icon file of the given images (each a 40-byte-header bitmap or a PNG),
// all listed as 16 x 16.
QByteArray IconFile(const QList<QByteArray> &images)
{
    QByteArray file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, quint32(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry: at 22 for one image, at 38
    // for two.
    quint32 at = quint32(6 + 16 * images.size());
    for (const QByteArray &image : images) {
        file.append(char(16)).append(char(16)).append(char(0)).append(char(0));
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, quint32(image.size()));
        Put32(file, at);
        at += quint32(image.size());
    }
    // Same order as the entries, with no gaps, or the offsets summed above would be wrong.
    for (const QByteArray &image : images)
        file += image;
    return file;
}

// The one image of an icon file Qt wrote.
QByteArray ImageOf(const QByteArray &icon)
{
    // Little-endian; without the uchar casts a byte over 127 could be sign-extended and spoil the
    // sum.
    const auto u32 = [&](int at) {
        return quint32(uchar(icon[at])) | quint32(uchar(icon[at + 1])) << 8 | quint32(uchar(icon[at + 2])) << 16
            | quint32(uchar(icon[at + 3])) << 24;
    };
    // The first entry starts at byte 6, with its size 8 bytes in (14) and its offset 12 bytes in
    // (18).
    return icon.mid(int(u32(18)), int(u32(14)));
}

TEST(IconDecoder, RefusesImagesThatDoNotHoldWhatTheyClaim)
{
    const QByteArray written = Encoded(HalfBlack(), "ICO");
    const QByteArray bitmap = ImageOf(written);
    // The patches below rely on a 40-byte header: width at 4, height at 8, compression at 16.
    ASSERT_EQ(bitmap.left(4), QByteArray("\x28\0\0\0", 4));
    QByteArray png = Encoded(HalfBlack(), "PNG");

    QByteArray offsetOutside = written;
    Patch32(offsetOutside, 18, quint32(written.size()));
    QByteArray sizeOutside = written;
    Patch32(sizeOutside, 14, quint32(bitmap.size() + 1));
    QByteArray wideBitmap = bitmap;
    Patch32(wideBitmap, 4, 65500);
    // The height in an icon's bitmap header counts the colour rows and the mask rows, hence twice
    // the side.
    Patch32(wideBitmap, 8, 2 * 65500);
    QByteArray widerThanListed = bitmap;
    Patch32(widerThanListed, 4, 64);
    QByteArray compressed = bitmap;
    Patch32(compressed, 16, 1);
    QByteArray widePng = png;
    // Low half of the big-endian width, which follows the 8-byte signature and the chunk's length
    // and type. The chunk's checksum is left as it was, yet the size message is expected.
    PatchBig16(widePng, 18, 65500);

    // The mask ends the file with 16 rows of 4 bytes, 64 in all: cutting 10 bytes stays inside it,
    // cutting 100 reaches 36 bytes into the colours.
    const struct {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"the file Qt wrote, as a check of the others", written, "(loaded)"},
        {"its image in a directory of ours", IconFile({bitmap}), "(loaded)"},
        {"a PNG image", IconFile({png}), "(loaded)"},
        {"cut inside its mask", written.left(written.size() - 10), Incorrect},
        {"cut inside its colour pixels", written.left(written.size() - 100), Incorrect},
        {"cut inside its directory", written.left(12), Incorrect},
        {"an image starting at the end of the file", offsetOutside, Incorrect},
        {"an image listed longer than the file", sizeOutside, Incorrect},
        {"a header wider than its data", IconFile({widerThanListed}), Incorrect},
        {"compressed bitmap data", IconFile({compressed}), Incorrect},
        {"a good image and a cut one", IconFile({bitmap, bitmap.left(60)}), Incorrect},
        {"a bitmap header claiming 65500 pixels a side", IconFile({wideBitmap}), TooBig},
        {"a PNG header claiming 65500 pixels a side", IconFile({widePng}), TooBig},
        {"no directory entry", QByteArray("\0\0\1\0\0\0", 6), Incorrect},
        {"no icon", QByteArray("BM not an icon"), Incorrect},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf(DecodeIcon, c.file), c.message) << c.name;
}

TEST(IconDecoder, DrawsTheIconOnWhite)
{
    for (const QByteArray &file : {Encoded(HalfBlack(), "ICO"), IconFile({Encoded(HalfBlack(), "PNG")})}) {
        const QImage picture = DecodeIcon(file);
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        // Each letter samples a block 4 wide and 8 high, so the edge at x = 8 falls between the
        // second and third letters.
        EXPECT_EQ(GridOf(picture.scaled(4, 2)), (QStringList{"KKWW", "KKWW"}));
    }
}

} // namespace
