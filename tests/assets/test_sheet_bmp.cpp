// The tile sheet as carried: a 4-bit Windows bitmap made from tilesheet.txt.
#include "SheetPixels.h"

#include "assets/Assets.h"
#include "track/TileSheet.h"

#include <QtEndian>
#include <gtest/gtest.h>


namespace {

// File header, info header and 16 palette entries of 4 bytes: the pixels start at byte 118.
constexpr int PixelOffset = 14 + 40 + 16 * 4;

// Reads byte by byte order of the file, not of the machine, and from offsets such as 2 that are
// not aligned. There is no bounds check, so callers assert the size of the bitmap first.
quint32 u32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Gives -1 for a character outside the palette. No 4-bit index can equal it, so a stray character
// in the map fails the comparison.
int ExpectedIndex(QChar ch)
{
    const auto at = MapCharacters.find(ch.toLatin1());
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

TEST(SheetBmp, HeadersDescribeAnUncompressedFourBitBitmapStoredBottomUp)
{
    const QByteArray bmp = BuiltInTileSheetBmp();
    // At two pixels a byte, a row of 128 takes 64 bytes. That is already a multiple of 4, so rows
    // need no padding and 128 of them make 8192.
    ASSERT_EQ(bmp.size(), PixelOffset + 8192);

    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(bmp, 2), quint32(bmp.size())) << "file size";
    EXPECT_EQ(u32(bmp, 10), quint32(PixelOffset)) << "pixels right after the palette";
    EXPECT_EQ(u32(bmp, 14), 40u) << "info header size";
    EXPECT_EQ(qint32(u32(bmp, 18)), 128) << "width";
    EXPECT_EQ(qint32(u32(bmp, 22)), 128) << "height, positive for rows stored bottom-up";
    EXPECT_EQ(u16(bmp, 26), 1u) << "planes";
    EXPECT_EQ(u16(bmp, 28), 4u) << "bits per pixel";
    EXPECT_EQ(u32(bmp, 30), 0u) << "uncompressed";
    EXPECT_EQ(u32(bmp, 34), 8192u) << "pixel bytes";
    EXPECT_EQ(u32(bmp, 46), 16u) << "colours used";
}

TEST(SheetBmp, PaletteHoldsTheSixteenColoursInOrder)
{
    const QByteArray bmp = BuiltInTileSheetBmp();
    ASSERT_EQ(bmp.size(), PixelOffset + 8192);
    for (int i = 0; i < 16; ++i) {
        // The palette follows the two headers, at 14 + 40 = 54. An entry is stored as blue, green,
        // red and a reserved zero, hence the reversed order below.
        const auto *entry = reinterpret_cast<const uchar *>(bmp.constData() + 54 + 4 * i);
        EXPECT_EQ(qRgb(entry[2], entry[1], entry[0]), ExpectedPalette[i]) << "entry " << i;
        EXPECT_EQ(entry[3], 0) << "entry " << i;
    }
}

TEST(SheetBmp, PixelRowsAreTheMapsRowsFromTheBottomUp)
{
    const QByteArray bmp = BuiltInTileSheetBmp();
    const QStringList map = ReadTextMap("tilesheet.txt");
    ASSERT_EQ(bmp.size(), PixelOffset + 8192);
    ASSERT_EQ(map.size(), 128);

    for (int stored = 0; stored < 128; ++stored) {
        const QString &line = map[127 - stored];
        ASSERT_EQ(line.size(), 128);
        for (int x = 0; x < 128; ++x) {
            const auto byte = static_cast<uchar>(bmp[PixelOffset + 64 * stored + x / 2]);
            // The left pixel of a pair is in the high half of the byte. For x = 5 the byte is
            // number 2 of the row and the index its low half.
            const int index = x % 2 == 0 ? byte >> 4 : byte & 0x0f;
            ASSERT_EQ(index, ExpectedIndex(line[x])) << "stored row " << stored << ", x " << x;
        }
    }
}

// Holds both Qt's own decoding and the editor's loader against the map, so a failure shows which
// of the two differs.
TEST(SheetBmp, DecodesToExactlyThePixelsOfTheMap)
{
    const QStringList map = ReadTextMap("tilesheet.txt");
    ASSERT_EQ(map.size(), 128);
    const QImage decoded = QImage::fromData(BuiltInTileSheetBmp(), "BMP");
    const QImage loaded = LoadBuiltInTileSheet(); // as the editor takes it
    ASSERT_EQ(decoded.size(), QSize(128, 128));
    ASSERT_EQ(loaded.size(), QSize(128, 128));

    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb expected = MapColour(map[y][x].toLatin1());
            ASSERT_EQ(decoded.pixel(x, y), expected) << "(" << x << ", " << y << ")";
            ASSERT_EQ(loaded.pixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
}
