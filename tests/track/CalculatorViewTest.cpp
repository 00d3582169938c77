// The calculator's 1-bit rule and the calculator view of the sheet and the
// map picture.
#include "track/CalculatorView.h"
#include "track/TileSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;
constexpr QRgb Red = 0xffff0000;
constexpr QRgb Yellow = 0xffffff00;
constexpr QRgb Cyan = 0xff00ffff;

// The pixels of part of a picture as characters: '.' white, '#' black, and
// for other colours the first letter of their name.
std::vector<std::string> Grid(const QImage &image, const QRect &area)
{
    std::vector<std::string> grid;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::string row;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000;
            row += pixel == White ? '.' : pixel == Black ? '#' : pixel == Red ? 'r' : pixel == Yellow ? 'y'
                 : pixel == Cyan ? 'c' : pixel == NoTileColour ? 'm' : '?';
        }
        grid.push_back(row);
    }
    return grid;
}

TEST(CalculatorRule, OnlyExactWhiteAndPureRedAreBlank)
{
    const struct {
        QRgb colour;
        bool bit;
        const char *what;
    } cases[] = {
        {0xffffffff, false, "white"},
        {0xffff0000, false, "pure red"},
        {0x00ffffff, false, "white, alpha not looked at"},
        {0x80ff0000, false, "pure red, alpha not looked at"},
        {0xff000000, true, "black"},
        {0xff800000, true, "dark red"},
        {0xfffefefe, true, "near-white"},
        {0xfffffffe, true, "white less one blue step"},
        {0xffff0001, true, "red with a trace of blue"},
        {0xfffe0000, true, "red one step darker"},
        {0xffffff00, true, "yellow"},
        {0xff00ffff, true, "cyan"},
        {0xffff00ff, true, "magenta"},
        {0xff008000, true, "green"},
        {0xff0000ff, true, "blue"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CalculatorBit(c.colour), c.bit);
        EXPECT_EQ(CalculatorColour(c.colour), c.bit ? Black : White);
    }
}

TEST(CalculatorSheet, EveryPixelByTheRuleAtTheSheetsSize)
{
    QImage sheet(3, 2, QImage::Format_RGB32);
    const QRgb pixels[2][3] = {{White, Red, 0xff800000}, {Yellow, 0xfffefefe, Cyan}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            sheet.setPixel(x, y, pixels[y][x]);

    const QImage view = CalculatorSheet(sheet);
    EXPECT_EQ(view.format(), QImage::Format_RGB32);
    EXPECT_EQ(Grid(view, view.rect()), (std::vector<std::string>{"..#", "###"}));

    // Another format is read by its colours.
    EXPECT_EQ(CalculatorSheet(sheet.convertToFormat(QImage::Format_RGB888)), view);
    EXPECT_TRUE(CalculatorSheet(QImage()).isNull());
}

TEST(CalculatorSheet, BuiltInArrowsAndDigitsAsTheCalculatorShowsThem)
{
    const QImage view = CalculatorSheet(LoadBuiltInTileSheet());
    ASSERT_EQ(view.size(), QSize(128, 128));
    // Yellow on black (48..60) is a solid black tile; tile 0 a black ring
    // around white.
    for (int code = 48; code <= 60; ++code)
        for (const std::string &row : Grid(view, QRect((code % 16) * 8, (code / 16) * 8, 8, 8)))
            EXPECT_EQ(row, "########") << code;
    EXPECT_EQ(Grid(view, QRect(0, 0, 8, 8)),
              (std::vector<std::string>{"########", "#......#", "#......#", "#......#", "#......#", "#......#",
                                        "#......#", "########"}));
}

// A map picture in which cell (0, 0) holds tile 0, cell (1, 0) a code
// without a tile, and the rest is white.
struct SmallMap {
    TrackMap map;
    QImage picture = NewMapPicture();
    QImage sheet = LoadBuiltInTileSheet();

    SmallMap()
    {
        PaintCell(picture, 0, 0, 0, sheet);
        map.write(1, 0, 300);
        PaintCell(picture, 1, 0, 300, sheet);
    }
};

TEST(CalculatorView, TilesByTheRuleCellsWithoutTileKeepTheirMark)
{
    const SmallMap m;
    const QImage view = CalculatorViewOf(m.picture, m.map);
    ASSERT_EQ(view.size(), QSize(512, 256));
    EXPECT_EQ(Grid(view, QRect(0, 0, 18, 8)),
              (std::vector<std::string>{"########mmmmmmmm..", "#......#mmmmmmmm..", "#......#mmmmmmmm..",
                                        "#......#mmmmmmmm..", "#......#mmmmmmmm..", "#......#mmmmmmmm..",
                                        "#......#mmmmmmmm..", "########mmmmmmmm.."}));
    // White, never drawn, stays white.
    EXPECT_EQ(view.copy(16, 0, 496, 256), NewMapPicture().copy(16, 0, 496, 256));
}

TEST(CalculatorView, DrawsOnlyTheAreaAndClipsIt)
{
    const SmallMap m;
    QImage view = NewMapPicture();
    view.fill(Yellow);

    // Part of cell (0, 0) only: its pixels (2..5, 1..2).
    EXPECT_EQ(DrawCalculatorView(view, m.picture, m.map, QRect(2, 1, 4, 2)), QRect(2, 1, 4, 2));
    EXPECT_EQ(Grid(view, QRect(0, 0, 8, 4)), (std::vector<std::string>{"yyyyyyyy", "yy....yy", "yy....yy",
                                                                        "yyyyyyyy"}));
    // An area that crosses two cells takes each cell's rule.
    EXPECT_EQ(DrawCalculatorView(view, m.picture, m.map, QRect(6, 7, 4, 1)), QRect(6, 7, 4, 1));
    EXPECT_EQ(Grid(view, QRect(4, 7, 8, 1)), (std::vector<std::string>{"yy##mmyy"}));

    EXPECT_EQ(DrawCalculatorView(view, m.picture, m.map, QRect(508, 250, 20, 20)), QRect(508, 250, 4, 6));
    EXPECT_EQ(DrawCalculatorView(view, m.picture, m.map, QRect(600, 0, 8, 8)), QRect());
    EXPECT_EQ(DrawCalculatorView(view, m.picture, m.map, QRect()), QRect());
    EXPECT_EQ(Grid(view, QRect(506, 249, 6, 2)), (std::vector<std::string>{"yyyyyy", "yy...."}));
}

TEST(CalculatorView, EveryPixelOfAPictureOfManyColours)
{
    // A picture whose cells hold tiles of a sheet of many colours: the view
    // of each pixel is the rule applied to the pixel the map picture holds.
    QImage sheet(SheetSize, SheetSize, QImage::Format_RGB32);
    const QRgb colours[] = {White, Red, Black, Yellow, 0xfffefefe, 0xff800000, 0xfffeffff, Cyan};
    for (int y = 0; y < SheetSize; ++y)
        for (int x = 0; x < SheetSize; ++x)
            sheet.setPixel(x, y, colours[(x * 5 + y * 3 + x * y) % 8]);
    TrackMap map;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            map.write(x, y, (x * 31 + y * 17) % 256);
    QImage picture = NewMapPicture();
    RenderMap(picture, map, sheet);

    const QImage view = CalculatorViewOf(picture, map);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(view.pixel(x, y), CalculatorBit(picture.pixel(x, y)) ? Black : White) << x << "," << y;
}

} // namespace
