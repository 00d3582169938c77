/*
 * Checks the built-in tile sheet first as decoded pixels, against a fixed set of colours, then as
 * RenderMap draws it for a default TrackMap, where each cell must show the same outlined square.
 */
#include "track/TileSheet.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr QRgb Cyan = 0xff00ffff;
constexpr QRgb White = 0xffffffff;

TEST(BuiltInTileSheet, DecodesToTrueColourOfTheSheetsPalette)
{
    const QImage sheet = LoadBuiltInTileSheet();
    ASSERT_EQ(sheet.size(), QSize(SheetSize, SheetSize));
    EXPECT_EQ(sheet.format(), QImage::Format_RGB32);
    // The artwork's five colours: black, red, yellow, cyan, white.
    const std::set<QRgb> artwork = {0xff000000, 0xffff0000, 0xffffff00, Cyan, White};
    for (int y = 0; y < SheetSize; ++y)
        for (int x = 0; x < SheetSize; ++x)
            ASSERT_TRUE(artwork.count(sheet.pixel(x, y))) << x << "," << y << " " << std::hex << sheet.pixel(x, y);
}

TEST(BuiltInTileSheet, AnUntouchedMapRendersAsCyanOutlineSquares)
{
    QImage picture = NewMapPicture();
    RenderMap(picture, TrackMap(), LoadBuiltInTileSheet());
    for (int py = 0; py < MapPictureHeight; ++py)
        for (int px = 0; px < MapPictureWidth; ++px) {
            // Cells are 8 pixels wide: px 15 gives x = 7, on the ring, while px 12 gives 4, inside
            // it unless y is on an edge.
            const int x = px % 8, y = py % 8;
            const bool ring = x == 0 || x == 7 || y == 0 || y == 7;
            ASSERT_EQ(picture.pixel(px, py), ring ? Cyan : White) << px << "," << py;
        }
}

} // namespace
