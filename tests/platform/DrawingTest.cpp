/*
 * Draws shapes, copies and text onto small pictures and compares the result, pixel by pixel, with
 * what is expected. Read() turns a picture into rows of characters, with black as '#', red as 'o'
 * and the untouched white as '.', so an expected picture can be written out in a table.
 * Rectangles, lines and some ellipses are checked against such tables, while further ellipses are
 * checked by the properties they must have. Clipping is checked by drawing the same shape on a
 * larger picture and comparing the shared part. Where a drawing function's returned rectangle is
 * checked, it must be the changed area cut to the picture.
 */
#include "platform/Drawing.h"
#include "tests/platform/PixelGrid.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using PixelGrid::Grid;
using PixelGrid::Blank;
using PixelGrid::Read;

constexpr QRgb Black = 0xff000000;
constexpr QRgb Red = 0xffff0000;
constexpr QRgb White = 0xffffffff;

// Shared by the FillRect and DrawRectangle tables. Right and bottom are exclusive: 1, 1, 4, 3
// covers columns 1 to 3 and rows 1 to 2.
struct RectCase {
    const char *name;
    int left, top, right, bottom;
    // Given as x, y, width and height, unlike the corners above. QRect compares its stored
    // coordinates, so a call that draws nothing has to return exactly QRect(), not just some empty
    // rectangle.
    QRect changed;
    Grid expected;
};

class FillRectTable : public testing::TestWithParam<RectCase> {};

TEST_P(FillRectTable, FillsBetweenTheLinesClipped)
{
    const RectCase &c = GetParam();
    QImage image = Blank(6, 4);
    EXPECT_EQ(FillRect(image, c.left, c.top, c.right, c.bottom, Black), c.changed);
    EXPECT_EQ(Read(image), c.expected);
}

// Reversed corners must give the same pixels as ordered ones. In wholeIntRange the width, INT_MAX
// - INT_MIN, does not fit an int, so the corners have to be clipped before any size is computed
// from them.
INSTANTIATE_TEST_SUITE_P(Table, FillRectTable, testing::Values(
    RectCase{"inside", 1, 1, 4, 3, QRect(1, 1, 3, 2), {"......", ".###..", ".###..", "......"}},
    RectCase{"reversed", 4, 3, 1, 1, QRect(1, 1, 3, 2), {"......", ".###..", ".###..", "......"}},
    RectCase{"zeroWidth", 2, 0, 2, 4, QRect(), {"......", "......", "......", "......"}},
    RectCase{"zeroHeight", 0, 2, 6, 2, QRect(), {"......", "......", "......", "......"}},
    RectCase{"overTopLeft", -2, -2, 2, 2, QRect(0, 0, 2, 2), {"##....", "##....", "......", "......"}},
    RectCase{"overBottomRight", 4, 2, 100, 100, QRect(4, 2, 2, 2), {"......", "......", "....##", "....##"}},
    RectCase{"outside", 6, 0, 9, 4, QRect(), {"......", "......", "......", "......"}},
    RectCase{"wholeIntRange", INT_MIN, INT_MIN, INT_MAX, INT_MAX, QRect(0, 0, 6, 4),
             {"######", "######", "######", "######"}}),
    [](const auto &info) { return std::string(info.param.name); });

class RectangleTable : public testing::TestWithParam<RectCase> {};

TEST_P(RectangleTable, OutlinesTheBorderAndFillsInside)
{
    const RectCase &c = GetParam();
    QImage image = Blank(6, 5);
    EXPECT_EQ(DrawRectangle(image, c.left, c.top, c.right, c.bottom, Black, Red), c.changed);
    EXPECT_EQ(Read(image), c.expected);
}

// A rectangle one or two pixels across has no room for an inside, so oneWide and twoHigh are all
// outline. In overLeftAndBottom the left side lies at column -2 and the bottom at row 8, so column
// 0 shows fill and only the top and right sides are seen.
INSTANTIATE_TEST_SUITE_P(Table, RectangleTable, testing::Values(
    RectCase{"inside", 0, 0, 5, 4, QRect(0, 0, 5, 4), {"#####.", "#ooo#.", "#ooo#.", "#####.", "......"}},
    RectCase{"reversed", 5, 4, 0, 0, QRect(0, 0, 5, 4), {"#####.", "#ooo#.", "#ooo#.", "#####.", "......"}},
    RectCase{"oneWide", 1, 0, 2, 3, QRect(1, 0, 1, 3), {".#....", ".#....", ".#....", "......", "......"}},
    RectCase{"twoHigh", 1, 1, 5, 3, QRect(1, 1, 4, 2), {"......", ".####.", ".####.", "......", "......"}},
    RectCase{"zeroHeight", 0, 2, 6, 2, QRect(), {"......", "......", "......", "......", "......"}},
    // the outline beyond the picture is not drawn
    RectCase{"overLeftAndBottom", -2, 1, 3, 9, QRect(0, 1, 3, 4), {"......", "###...", "oo#...", "oo#...", "oo#..."}}),
    [](const auto &info) { return std::string(info.param.name); });

struct LineCase {
    const char *name;
    int x0, y0, x1, y1;
    Grid expected;
};

class LineTable : public testing::TestWithParam<LineCase> {};

TEST_P(LineTable, DrawsBresenhamPixelsWithoutTheEndPoint)
{
    const LineCase &c = GetParam();
    QImage image = Blank(6, 5);
    DrawLine(image, c.x0, c.y0, c.x1, c.y1, Black);
    EXPECT_EQ(Read(image), c.expected);
}

// The end point is left out, so a line whose two ends are equal draws nothing. Direction matters
// on ties: from 0,0 to 4,2 the halfway height 0.5 at column 1 stays on row 0, but from 4,2 to 0,0
// the same column goes to row 1, since a tie keeps the row nearer the start. In acrossTheIntRange
// the difference of the ends overflows an int.
INSTANTIATE_TEST_SUITE_P(Table, LineTable, testing::Values(
    LineCase{"right", 0, 0, 5, 0, {"#####.", "......", "......", "......", "......"}},
    LineCase{"left", 5, 0, 0, 0, {".#####", "......", "......", "......", "......"}},
    LineCase{"down", 2, 0, 2, 3, {"..#...", "..#...", "..#...", "......", "......"}},
    LineCase{"shallow", 0, 0, 4, 2, {"##....", "..##..", "......", "......", "......"}},
    LineCase{"shallowBack", 4, 2, 0, 0, {"......", ".##...", "...##.", "......", "......"}},
    LineCase{"steep", 1, 0, 2, 5, {".#....", ".#....", ".#....", "..#...", "..#..."}},
    LineCase{"diagonalUp", 0, 4, 4, 0, {"......", "...#..", "..#...", ".#....", "#....."}},
    LineCase{"point", 3, 3, 3, 3, {"......", "......", "......", "......", "......"}},
    LineCase{"enteringFromOutside", -3, 2, 3, 2, {"......", "......", "###...", "......", "......"}},
    LineCase{"acrossTheIntRange", INT_MIN, 1, INT_MAX, 1, {"......", "######", "......", "......", "......"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Drawing on a small picture gives the pixels that the same drawing leaves
// on a larger one, cut to the small one: clipping moves no pixel.
void ExpectClippingMovesNothing(const std::function<void(QImage &, int offset)> &draw)
{
    // Must exceed how far any caller's shape reaches beyond the small picture, or the larger one
    // would clip it too and no longer serve as the reference.
    constexpr int Margin = 40;
    QImage small = Blank(20, 12);
    QImage large = Blank(20 + 2 * Margin, 12 + 2 * Margin);
    draw(small, 0);
    draw(large, Margin);
    EXPECT_EQ(Read(small), Read(large, Margin, Margin, 20, 12));
}

TEST(DrawLine, ClippingMovesNoPixel)
{
    // Both ends of each line lie outside the 20 by 12 picture. A line begun afresh where it enters
    // the picture would round differently from there on, which the comparison would show.
    const int ends[][4] = {{-17, -5, 30, 19}, {25, -9, -6, 14}, {-30, 3, 45, 8}, {3, -25, 15, 40}, {22, 11, -1, 0}};
    for (const auto &e : ends)
        ExpectClippingMovesNothing([&](QImage &image, int o) { DrawLine(image, e[0] + o, e[1] + o, e[2] + o, e[3] + o, Black); });
}

TEST(DrawLine, ReturnsThePixelsItSet)
{
    QImage image = Blank(51, 51);
    EXPECT_EQ(DrawLine(image, 26, 26, 51, 26, Black), QRect(26, 26, 25, 1));
    // The line has 23 rows, 26 to 48, as row 49 belongs to the end point. Column 36 still counts:
    // on row 48 the exact x is 26 + 22 * 10 / 23, about 35.6, which rounds to 36, giving 11
    // columns.
    EXPECT_EQ(DrawLine(image, 26, 26, 36, 49, Black), QRect(26, 26, 11, 23));
    EXPECT_EQ(DrawLine(image, 60, 0, 70, 10, Black), QRect());
}

struct EllipseCase {
    const char *name;
    int width, height;
    Grid expected;
};

class EllipseTable : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseTable, IsInscribedInItsBox)
{
    const EllipseCase &c = GetParam();
    // One blank pixel is left on every side of the box, so a pixel drawn outside it shows in the
    // comparison.
    QImage image = Blank(c.width + 2, c.height + 2);
    EXPECT_EQ(DrawEllipse(image, 1, 1, c.width + 1, c.height + 1, Black, Red), QRect(1, 1, c.width, c.height));
    EXPECT_EQ(Read(image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EllipseTable, testing::Values(
    EllipseCase{"wide", 7, 5, {".........", "..#####..", ".#ooooo#.", ".#ooooo#.", ".#ooooo#.", "..#####..", "........."}},
    EllipseCase{"even", 8, 6, {"..........", "...####...", "..#oooo#..", ".#oooooo#.", ".#oooooo#.",
                               "..#oooo#..", "...####...", ".........."}},
    EllipseCase{"flat", 10, 2, {"............", ".##########.", ".##########.", "............"}},
    EllipseCase{"thin", 1, 4, {"...", ".#.", ".#.", ".#.", ".#.", "..."}},
    EllipseCase{"threeByTwelve", 3, 12, {".....", "..#..", "..#..", ".#o#.", ".#o#.", ".#o#.", ".#o#.", ".#o#.",
                                         ".#o#.", ".#o#.", ".#o#.", "..#..", "..#..", "....."}}),
    [](const auto &info) { return std::string(info.param.name); });

// What every ellipse must be, whatever its box: the outermost pixels on the
// box's four sides, mirror-symmetric, each row one run with the outline at
// its ends, the outline one pixel thick (each outline pixel beside the
// outside) and the fill never beside the outside.
void ExpectSoundEllipse(int width, int height)
{
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    QImage image = Blank(width + 2, height + 2);
    DrawEllipse(image, 1, 1, width + 1, height + 1, Black, Red);
    const Grid grid = Read(image);
    // Every row inside the box holds pixels (checked below), so the top and
    // bottom rows are reached; the left and right columns must be too.
    bool touchesLeft = false;
    // Includes the blank rows above and below the box, which must stay empty.
    for (int y = 0; y < height + 2; ++y) {
        const std::string &row = grid[y];
        // Because each row equals its own mirror image, checking the left column for an outline
        // pixel also settles the right one.
        EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << name << " row " << y;
        EXPECT_EQ(row, grid[height + 1 - y]) << name << " row " << y;
        touchesLeft |= row[1] == '#';
        const auto first = row.find_first_not_of('.');
        // Leaving the loop body here also keeps the neighbour lookups below from reading rows -1
        // and height + 2.
        if (y == 0 || y == height + 1) {
            EXPECT_EQ(first, std::string::npos) << name << " outside the box";
            continue;
        }
        // Has to stop the function: substr() throws when it is given npos as the start.
        ASSERT_NE(first, std::string::npos) << name << " empty row " << y;
        const auto last = row.find_last_not_of('.');
        EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << name << " row " << y;
        EXPECT_EQ(row[first], '#');
        EXPECT_EQ(row[last], '#');
        for (int x = 1; x <= width; ++x) {
            // Only the four direct neighbours count, so an outline that steps diagonally is still
            // one pixel thick. The blank border keeps x - 1 and x + 1 inside the row.
            const bool besideOutside = grid[y][x - 1] == '.' || grid[y][x + 1] == '.'
                || grid[y - 1][x] == '.' || grid[y + 1][x] == '.';
            if (row[x] == '#') {
                EXPECT_TRUE(besideOutside) << name << " thick outline at " << x << "," << y;
            } else if (row[x] == 'o') {
                EXPECT_FALSE(besideOutside) << name << " fill on the edge at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(touchesLeft) << name;
    if (width != height)
        return;
    // In a square box, swapping x and y must change nothing either. Together with the two mirror
    // checks this gives the full eightfold symmetry of a circle.
    for (int y = 0; y < height + 2; ++y)
        for (int x = 0; x < width + 2; ++x)
            ASSERT_EQ(grid[y][x], grid[x][y]) << name << " circle not round at " << x << "," << y;
}

TEST(DrawEllipse, EveryBoxUpTo40GivesASoundEllipse)
{
    for (int width = 1; width <= 40; ++width)
        for (int height = 1; height <= 40; ++height)
            ExpectSoundEllipse(width, height);
}

TEST(DrawEllipse, DialCircleReachesAllFourEdges)
{
    QImage dial = Blank(51, 51);
    // The fill is white and reads as '.', so only the outline appears in the grid. The box is the
    // whole picture, with no border around it.
    DrawEllipse(dial, 0, 0, 51, 51, Black, White);
    const Grid grid = Read(dial);
    EXPECT_EQ(grid[25], "#" + std::string(49, '.') + "#");
    for (int y : {0, 50})
        EXPECT_EQ(grid[y], std::string(20, '.') + std::string(11, '#') + std::string(20, '.'));
    std::string column;
    for (const auto &row : grid)
        column += row[0];
    EXPECT_EQ(column, std::string(20, '.') + std::string(11, '#') + std::string(20, '.'));
}

TEST(DrawEllipse, ReversedCornersAndClippingChangeNothing)
{
    QImage forward = Blank(12, 9), backward = Blank(12, 9);
    DrawEllipse(forward, 1, 2, 11, 9, Black, Red);
    DrawEllipse(backward, 11, 9, 1, 2, Black, Red);
    EXPECT_EQ(Read(forward), Read(backward));
    // A box of zero width draws nothing, even though its height is 5.
    EXPECT_EQ(DrawEllipse(forward, 3, 3, 3, 8, Black, Red), QRect());
    // This ellipse crosses the left and top edges, and the next one the top, right and bottom.
    ExpectClippingMovesNothing([](QImage &image, int o) { DrawEllipse(image, o - 7, o - 3, o + 15, o + 9, Black, Red); });
    ExpectClippingMovesNothing([](QImage &image, int o) { DrawEllipse(image, o + 5, o - 20, o + 30, o + 30, Black, Red); });
}

TEST(CopyRect, CopiesTheVisiblePartOneToOne)
{
    const QImage source = PixelGrid::Make({"#oyb", "gmc#", "bbyy", "oooo"});
    struct Case {
        int dx, dy, sl, st, sr, sb;
        QRect changed;
        Grid expected;
    };
    // In the third case source pixel -1,-1 would land on 1,1, so the first real pixel, 0,0, lands
    // on 2,2 and a 2 by 2 area is changed. Reversed source corners select the same area and do not
    // mirror it.
    const Case cases[] = {
        {0, 0, 1, 1, 3, 3, QRect(0, 0, 2, 2), {"mc...", "by...", ".....", "....."}},
        {0, 0, 3, 3, 1, 1, QRect(0, 0, 2, 2), {"mc...", "by...", ".....", "....."}},
        // the source's part outside its picture is skipped, not shifted
        {1, 1, -1, -1, 2, 2, QRect(2, 2, 2, 2), {".....", ".....", "..#o.", "..gm."}},
        {-1, 2, 0, 0, 4, 4, QRect(0, 2, 3, 2), {".....", ".....", "oyb..", "mc#.."}},
        {3, 0, 0, 0, 4, 1, QRect(3, 0, 2, 1), {"...#o", ".....", ".....", "....."}},
        {0, 0, 2, 0, 2, 4, QRect(), {".....", ".....", ".....", "....."}},
    };
    for (const Case &c : cases) {
        QImage dest = Blank(5, 4);
        EXPECT_EQ(CopyRect(dest, c.dx, c.dy, source, c.sl, c.st, c.sr, c.sb), c.changed);
        EXPECT_EQ(Read(dest), c.expected) << c.dx << "," << c.dy;
    }
}

TEST(CopyRect, CopiesWithinOnePictureAndAcrossFormats)
{
    QImage image = PixelGrid::Make({"#ob.."});
    // Source and target overlap by two columns. Copying left to right in place would read pixels
    // already overwritten and give "####." instead.
    CopyRect(image, 1, 0, image, 0, 0, 3, 1);
    EXPECT_EQ(Read(image), Grid{"##ob."});

    QImage clear(2, 1, QImage::Format_ARGB32);
    // Red with an alpha of zero: the copy must take the colour as it is, since blending would
    // leave the target white.
    clear.fill(qRgba(255, 0, 0, 0));
    QImage opaque = Blank(2, 1);
    CopyRect(opaque, 0, 0, clear, 0, 0, 2, 1);
    EXPECT_EQ(opaque.pixel(0, 0), Red);

    // An indexed picture stores colour table positions, so its bytes cannot be copied over as
    // colours.
    const QImage indexed = PixelGrid::Make({"#o"}).convertToFormat(QImage::Format_Indexed8);
    QImage fromIndexed = Blank(2, 1);
    CopyRect(fromIndexed, 0, 0, indexed, 0, 0, 2, 1);
    EXPECT_EQ(Read(fromIndexed), Grid{"#o"});
}

TEST(DrawText, FillsItsCellOpaquelyAndNothingElse)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    // Measured with the same font that draws, so the test does not depend on the exact size of the
    // glyphs.
    const QRect cell(3, 2, metrics.horizontalAdvance("k1"), metrics.height());
    QImage image = Blank(40, 20);
    // Yellow text on blue: neither colour is white, so a white pixel inside the cell is one the
    // call failed to cover.
    EXPECT_EQ(DrawText(image, 3, 2, QStringLiteral("k1"), font, 0xffffff00, 0xff0000ff), cell);
    int textPixels = 0, backgroundPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!cell.contains(x, y)) {
                ASSERT_EQ(p, White) << x << "," << y;
                continue;
            }
            ASSERT_NE(p, White) << x << "," << y;
            // The thresholds also accept smoothed glyph edges that are nearer to yellow than to
            // blue.
            textPixels += qRed(p) > 128 && qGreen(p) > 128 && qBlue(p) < 128;
            backgroundPixels += p == 0xff0000ff;
        }
    EXPECT_GT(textPixels, 5);
    EXPECT_GT(backgroundPixels, cell.width() * cell.height() / 2);

    // cut at the picture's edge
    QImage small = Blank(8, 6);
    // From 4,3 only 4 columns and 3 rows remain in the 8 by 6 picture, and the returned rectangle
    // is cut to them.
    EXPECT_EQ(DrawText(small, 4, 3, QStringLiteral("k1"), font, Black, Red), QRect(4, 3, 4, 3));
    EXPECT_EQ(DrawText(small, 8, 0, QStringLiteral("k1"), font, Black, Red), QRect());
}

} // namespace
