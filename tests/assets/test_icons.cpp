// The window icon and the program icon.
#include "SheetPixels.h"

#include "assets/Assets.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Looks at alpha alone, whatever the colour bits hold. A partly transparent pixel does not count
// as transparent.
bool Transparent(QRgb pixel)
{
    return qAlpha(pixel) == 0;
}

} // namespace

// Compares all 32 bits of each pixel, alpha included, with the colour of its map character. The
// sizes are asserted first because the loops index both the map and the image by them.
TEST(Icons, AreBuiltFromTheirMapsPixelForPixel)
{
    struct Case {
        const char *map;
        QImage image;
        int size;
    };
    const Case cases[] = {
        {"window_icon.txt", WindowIcon(), 16},
        {"program_icon.txt", ProgramIcon(), 32},
    };
    for (const Case &c : cases) {
        const QStringList map = ReadTextMap(c.map);
        ASSERT_EQ(map.size(), c.size) << c.map;
        ASSERT_EQ(c.image.size(), QSize(c.size, c.size)) << c.map;
        // The format must have an alpha channel, since MapColour turns '-' into a fully
        // transparent pixel.
        EXPECT_EQ(c.image.format(), QImage::Format_ARGB32) << c.map;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                ASSERT_EQ(c.image.pixel(x, y), MapColour(map[y][x].toLatin1()))
                    << c.map << " (" << x << ", " << y << ")";
    }
}

// A black game pad with a white outline on a transparent background: no
// black pixel touches the background.
TEST(Icons, WindowIconIsABlackShapeOutlinedInWhite)
{
    const QImage icon = WindowIcon();
    ASSERT_EQ(icon.size(), QSize(16, 16));
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        EXPECT_TRUE(Transparent(icon.pixel(corner)));

    int black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (Transparent(pixel))
                continue;
            // Compares whole values, so a half-transparent black or white pixel fails as well.
            ASSERT_TRUE(pixel == Black || pixel == White) << "(" << x << ", " << y << ")";
            if (pixel != Black)
                continue;
            ++black;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint next(x + dx, y + dy);
                    // The bounds are tested first, so no pixel outside the image is read. Outside
                    // counts as background: a black pixel at x = 0 has a neighbour at x = -1 and
                    // fails, which keeps black off the icon's outermost pixels.
                    EXPECT_TRUE(icon.rect().contains(next) && !Transparent(icon.pixel(next)))
                        << "black at (" << x << ", " << y << ") touches the background";
                }
        }
    // An icon with no black would pass the loop above without a single neighbour check, so a fair
    // share of the 256 pixels must be black.
    EXPECT_GT(black, 60);
}

// A game pad on black: a black plate reaching the middle of every edge, the
// pad in colours of the 16-colour palette.
TEST(Icons, ProgramIconIsAGamePadOnBlack)
{
    const QImage icon = ProgramIcon();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (const QPoint edge : {QPoint(16, 0), QPoint(0, 16), QPoint(31, 16), QPoint(16, 31)})
        EXPECT_EQ(icon.pixel(edge), Black);

    // A set, so a wrong colour is reported once and not for each of its pixels, and its size gives
    // the number of different colours.
    std::set<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (!Transparent(pixel))
                colours.insert(pixel);
        }
    for (const QRgb colour : colours)
        EXPECT_TRUE(InPalette(colour)) << std::hex << colour;
    EXPECT_GE(colours.size(), 5u) << "a pad in colours, not a silhouette";
}
