// The bitmap reader: every form it takes, read pixel for pixel, and every
// file that does not hold what its header claims, refused.
#include "assets/Assets.h"
#include "tests/tools/PictureBytes.h"
#include "tools/BitmapDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

const QString Incorrect = QStringLiteral("Image bitmap incorrecte");
// A picture over the size limit is reported under the JPEG library's own error number, so the
// expected text is built from its constant.
const QString TooBig = QStringLiteral("Erreur JPEG #%1").arg(JERR_IMAGE_TOO_BIG);

// Packs rows of letters (top row first) as uncompressed pixel rows in file
// order, each padded to four bytes: palette indices (the letter's place in
// GridLetters) for 1 to 8 bits, 5-5-5 for 16, blue-green-red for 24,
// blue-green-red-unused for 32.
QByteArray Pack(const QStringList &rows, int bits, bool topDown = false)
{
    QByteArray out;
    for (int r = 0; r < rows.size(); ++r) {
        // Bitmaps store the bottom row first unless the height is negative, so a caller passing
        // topDown must also give Bmp a negative height.
        const QString &row = rows[topDown ? r : rows.size() - 1 - r];
        QByteArray line;
        quint32 acc = 0;
        int filled = 0;
        for (const QChar letter : row) {
            const QRgb c = LetterColour(char(letter.unicode()));
            if (bits <= 8) {
                // Earlier pixels end up in the higher bits. Letters have to come from GridLetters,
                // as strchr finds no position for others, and bits has to divide 8 for the byte to
                // fill exactly.
                acc = acc << bits | quint32(strchr(GridLetters, char(letter.unicode())) - GridLetters);
                filled += bits;
                if (filled == 8) {
                    line.append(char(acc));
                    acc = 0, filled = 0;
                }
            } else if (bits == 16) {
                Put16(line, quint32(qRed(c) >> 3) << 10 | quint32(qGreen(c) >> 3) << 5 | quint32(qBlue(c) >> 3));
            } else {
                line.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
                if (bits == 32)
                    line.append('\0');
            }
        }
        // A row that ends inside a byte is moved up to the high bits: three 1-bit pixels 101
        // become 0xA0.
        if (filled > 0)
            line.append(char(acc << (8 - filled)));
        while (line.size() % 4 != 0)
            line.append('\0');
        out += line;
    }
    return out;
}

// Six different colours in two different rows, so a swapped channel, a mirrored row or a wrong row
// order shows. Three pixels at 24 bits take 9 bytes and are padded to 12, which also tests the row
// stride.
const QStringList Six{"RGB", "WKY"};

// Run-length 8 bits, 4 x 3: a run, an end of line, literal pixels with
// their pad byte, a jump one row up, a run of one, the end mark. The jump
// and the early end skip pixels, which take palette colour 0 (black here).
const QByteArray Rle8Pixels("\x04\x02\x00\x00"
                            "\x00\x03\x04\x05\x06\x00"
                            "\x00\x02\x00\x01"
                            "\x01\x01"
                            "\x00\x01",
                            18);
// The palette has eight entries in GridLetters order, so index 2 is R, 4 is B, 5 is Y. The default
// data reads, from the bottom: RRRR, then BYC with the fourth pixel skipped, then a jump to column
// 3 of the top row and one W.
QByteArray Rle8(const QByteArray &pixels = Rle8Pixels, qint32 height = 3)
{
    return Bmp({.width = 4, .height = height, .bits = 8, .compression = 1, .palette = GridPalette(),
                .coloursUsed = 8, .pixels = pixels});
}

TEST(BitmapDecoder, ReadsEveryFormPixelForPixel)
{
    // Byte strings carry an explicit length because they contain zero bytes. In the 4-bit run,
    // 0x05 0x23 alternates the two halves for five pixels, giving RGRGR; the five literal pixels
    // after it take three bytes and one pad byte. In the fifth-version header the two pixels have
    // alpha 0 and 0x80, yet both must come out as full colours.
    const struct {
        const char *name;
        QByteArray file;
        QStringList grid;
    } cases[] = {
        {"24 bits, bottom-up", Bmp({.width = 3, .height = 2, .pixels = Pack(Six, 24)}), Six},
        {"24 bits, top-down", Bmp({.width = 3, .height = -2, .pixels = Pack(Six, 24, true)}), Six},
        {"32 bits", Bmp({.width = 3, .height = 2, .bits = 32, .pixels = Pack(Six, 32)}), Six},
        {"16 bits, 5-5-5", Bmp({.width = 3, .height = 2, .bits = 16, .pixels = Pack(Six, 16)}), Six},
        {"8 bits, eight colours",
         Bmp({.width = 3, .height = 2, .bits = 8, .palette = GridPalette(), .coloursUsed = 8, .pixels = Pack(Six, 8)}),
         Six},
        {"4 bits, the high half first",
         Bmp({.width = 3, .height = 1, .bits = 4, .palette = GridPalette(), .coloursUsed = 8,
              .pixels = QByteArray("\x23\x40\x00\x00", 4)}),
         {"RGB"}},
        {"1 bit, the high bit first",
         Bmp({.width = 10, .height = 1, .bits = 1, .palette = GridPalette(2),
              .pixels = QByteArray("\xB0\xC0\x00\x00", 4)}),
         {"WKWWKKKKWW"}},
        {"1 bit, core header, three-byte palette",
         Bmp({.width = 3, .height = 1, .bits = 1, .palette = GridPalette(2),
              .pixels = QByteArray("\xA0\x00\x00\x00", 4), .infoSize = 12}),
         {"WKW"}},
        {"16 bits, 5-6-5 fields after the header",
         Bmp({.width = 2, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
              .pixels = QByteArray("\x00\xF8\xE0\x07", 4)}),
         {"RG"}},
        {"32 bits, fields in a fifth-version header, alpha ignored",
         Bmp({.width = 2, .height = 1, .bits = 32, .compression = 3,
              .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
              .pixels = QByteArray("\x00\xFF\xFF\x00\xFF\xFF\x00\x80", 8), .infoSize = 124}),
         {"YC"}},
        {"run-length 8 bits", Rle8(), {"KKKW", "BYCK", "RRRR"}},
        {"run-length 4 bits",
         Bmp({.width = 5, .height = 2, .bits = 4, .compression = 2, .palette = GridPalette(), .coloursUsed = 8,
              .pixels = QByteArray("\x05\x23\x00\x00"
                                   "\x00\x05\x45\x67\x10\x00"
                                   "\x00\x01",
                                   12)}),
         {"BYCMW", "RGRGR"}},
        {"run-length data ending with its last row, without an end mark",
         Rle8(QByteArray("\x04\x02\x00\x00\x04\x03\x00\x00\x04\x04", 10)), {"BBBB", "GGGG", "RRRR"}},
    };
    for (const auto &c : cases) {
        QImage picture;
        ASSERT_NO_THROW(picture = DecodeBitmap(c.file)) << c.name;
        // One output format for every input form, so callers need not handle palettes or alpha.
        EXPECT_EQ(picture.format(), QImage::Format_RGB32) << c.name;
        EXPECT_EQ(GridOf(picture), c.grid) << c.name;
    }
}

TEST(BitmapDecoder, AgreesWithQtOnSoundFiles)
{
    // A width of 37 needs padding in each depth: 111 bytes become 112 at 24 bits, 37 become 40 at
    // 8 bits, and 5 become 8 at 1 bit.
    QImage noise(37, 11, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            // A fixed seed keeps the noise the same on every run. The shift drops the lowest bits,
            // which repeat quickly in such a generator, and the top byte is set to make the pixel
            // opaque.
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y, seed >> 8 | 0xFF000000u);
        }
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"the built-in sheet, 4 bits", BuiltInTileSheetBmp()},
        {"true colour", Encoded(noise, "BMP")},
        {"256 colours", Encoded(noise.convertToFormat(QImage::Format_Indexed8), "BMP")},
        {"two colours", Encoded(noise.convertToFormat(QImage::Format_Mono), "BMP")},
        {"with alpha", Encoded(noise.convertToFormat(QImage::Format_ARGB32), "BMP")},
    };
    for (const auto &c : cases) {
        // Qt may return a palette or alpha format, so its picture is converted to the format
        // DecodeBitmap returns before the two are compared.
        const QImage qt = QImage::fromData(c.file, "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(qt.isNull()) << c.name;
        EXPECT_EQ(DecodeBitmap(c.file), qt) << c.name;
    }
}

TEST(BitmapDecoder, RefusesFilesThatDoNotHoldWhatTheyClaim)
{
    // 54 bytes of headers and two rows of 12, so 78 bytes. Each row holds 9 bytes of pixels and 3
    // of padding: cutting 3 bytes loses only padding and still loads, cutting 4 loses part of the
    // last pixel.
    const QByteArray plain = Bmp({.width = 3, .height = 2, .pixels = Pack(Six, 24)});
    const auto withOffset = [&](quint32 offset) {
        QByteArray file = plain;
        // Byte 10 of the file header holds the offset of the pixels. With 0xFFFFFFF0, adding the
        // 24 bytes of pixels in 32 bits would wrap to 8 and seem to fit.
        Patch32(file, 10, offset);
        return file;
    };
    QByteArray statedTooLong = Rle8();
    // Byte 34 holds the stated size of the pixel data, here 28 for the 18 bytes present.
    Patch32(statedTooLong, 34, quint32(Rle8Pixels.size() + 10));
    // With no colour count stated, 8 bits a pixel means a full palette of 256, but eight entries
    // follow.
    const QByteArray shortPalette =
        Bmp({.width = 3, .height = 2, .bits = 8, .palette = GridPalette(), .pixels = Pack(Six, 8)});
    // Only K and W, indices 0 and 1, are in this palette, while the picture also uses 2 to 5.
    const QByteArray missingIndex = Bmp({.width = 3, .height = 2, .bits = 8, .palette = GridPalette(2),
                                         .coloursUsed = 2, .pixels = Pack(Six, 8)});
    // The run-length cases break a 4 x 3 picture by one step: a run or literal of five in a row of
    // four, or a jump of three rows up from row 0, where row 2 is the last. One truncated case
    // cuts the finished file, the other builds the file from 11 bytes, ending after the first zero
    // of the jump.
    const struct {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"the whole file, as a check of the others", plain, "(loaded)"},
        {"cut after its header", plain.left(54), Incorrect},
        {"cut inside its pixels", plain.left(plain.size() - 4), Incorrect},
        {"the last row's padding missing", plain.left(plain.size() - 3), "(loaded)"},
        {"pixel offset past the end", withOffset(quint32(plain.size() + 1)), Incorrect},
        {"pixel offset at the end", withOffset(quint32(plain.size())), Incorrect},
        {"pixel offset far outside", withOffset(0xFFFFFFF0u), Incorrect},
        {"pixel offset inside the header", withOffset(30), Incorrect},
        {"a run past its row", Rle8(QByteArray("\x05\x02", 2) + Rle8Pixels.mid(2)), Incorrect},
        {"literal pixels past their row",
         Rle8(QByteArray("\x00\x05\x01\x01\x01\x01\x01\x00\x00\x01", 10)), Incorrect},
        {"a jump past the last row", Rle8(QByteArray("\x00\x02\x00\x03\x00\x01", 6)), Incorrect},
        {"a jump past the row's end", Rle8(QByteArray("\x00\x02\x05\x00\x00\x01", 6)), Incorrect},
        {"pixels after the last row",
         Rle8(QByteArray("\x00\x00\x00\x00\x00\x00\x01\x01\x00\x01", 10)), Incorrect},
        {"run-length data ending before its picture", Rle8().left(Rle8().size() - 6), Incorrect},
        {"run-length data ending inside an escape", Rle8(Rle8Pixels.left(11)), Incorrect},
        {"run-length data stated longer than the file", statedTooLong, Incorrect},
        {"run-length data top-down", Rle8(Rle8Pixels, -3), Incorrect},
        {"a palette shorter than 256 colours with none stated", shortPalette, Incorrect},
        {"an index the palette does not hold", missingIndex, Incorrect},
        {"seven bits a pixel", Bmp({.width = 1, .height = 1, .bits = 7, .pixels = QByteArray(4, '\0')}), Incorrect},
        {"no width", Bmp({.width = 0, .height = 1, .pixels = QByteArray(4, '\0')}), Incorrect},
        {"header only", QByteArray("BM") + QByteArray(20, '\0'), Incorrect},
        {"no bitmap", QByteArray("PK\3\4 not at all"), Incorrect},
    };
    // MessageOf gives the text of the error, or "(loaded)" when decoding succeeds, so accepted and
    // refused files share one table.
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf(DecodeBitmap, c.file), c.message) << c.name;
}

TEST(BitmapDecoder, RefusesClaimsOverTheLimitAsTooBig)
{
    // The files hold no pixels at all, so which message comes back tells whether the size limit
    // was tested before the pixel data.
    const auto claiming = [](qint32 width, qint32 height) { return Bmp({.width = width, .height = height}); };
    // Two limits apply: a side of at most 16384, whatever the sign of the height, and 256 MiB at
    // four bytes a pixel, which 16384 x 4096 meets exactly.
    const struct {
        qint32 width, height;
        QString message;
    } cases[] = {
        {65500, 65500, TooBig},
        {16385, 1, TooBig},
        {1, -16385, TooBig},
        {16384, 4097, TooBig}, // 256 MiB and a row more
        {16384, 4096, Incorrect}, // at the limit: read, and short of pixels
        {INT32_MAX, INT32_MAX, TooBig},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf(DecodeBitmap, claiming(c.width, c.height)), c.message) << c.width << " x " << c.height;
}

} // namespace
