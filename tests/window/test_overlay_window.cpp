// The heading dial and the element overlay through the window: values set in
// the real fields, "Show element" clicked, the pictures and the screen read
// back.

#include "FormFixture.h"
#include "test_paint_grid.h"
#include "test_paint_mouse.h"

#include "platform/Drawing.h"
#include "track/TileSheet.h"
#include "window/Overlay.h"

#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const PixelLegend OverlayLegend{{'.', OverlayWhite}, {'G', BoxOutline}, {'B', CheckpointFill},
                                {'Y', CheckpointText}, {'R', CarFill}, {'K', CarText}};

// The pixel at `at` of `image` as a character of OverlayLegend.
char At(const QImage &image, QPoint at) { return GridOf(image, QRect(at, QSize(1, 1)), OverlayLegend)[0][0]; }

// Every car and checkpoint placed off the overlay, labels included.
TrackNumbers AllOffTheOverlay()
{
    TrackNumbers numbers{};
    numbers.fill(64);
    numbers[HeadingIndex] = 0;
    return numbers;
}

class OverlayWindow : public FormFixture {
protected:
    void setNumbers(const TrackNumbers &numbers)
    {
        for (int i = 0; i < NumberCount; ++i)
            form->NumberField(i)->setValue(numbers[i]);
    }
    void clickShowElement() { WindowMouse::Click(form->CB_show, QPoint(7, form->CB_show->height() / 2)); }

    QImage onScreen(const QWidget *control) const
    {
        return form->grab(control->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    int labelWidth(const char *label) const { return QFontMetrics(LabelFont(form->font())).horizontalAdvance(label); }
};

} // namespace

TEST_F(OverlayWindow, NothingIsDrawnBeforeTheFirstChange)
{
    EXPECT_TRUE(form->DialPicture.isNull());
    EXPECT_TRUE(form->OverlayPicture.isNull());
    EXPECT_FALSE(form->Image_element->isVisible());
    const QImage dial = onScreen(form->Image_dir);
    EXPECT_EQ(BoundsOfNot(dial, form->palette().color(QPalette::Window).rgb()), QRect());

    form->SEx_1->setValue(3);
    EXPECT_EQ(form->DialPicture.size(), QSize(DialSize, DialSize));
    EXPECT_TRUE(form->OverlayPicture.isNull()) << "the overlay waits for \"Show element\"";
    EXPECT_FALSE(form->Image_element->isVisible());
}

TEST_F(OverlayWindow, DialNeedleAtEveryStepHeading)
{
    // The plain dial: the circle alone.
    QImage circle(DialSize, DialSize, QImage::Format_RGB32);
    FillRect(circle, 0, 0, DialSize, DialSize, OverlayWhite);
    DrawEllipse(circle, 0, 0, DialSize, DialSize, OverlayBlack, OverlayWhite);

    struct Case {
        int heading;
        QPoint end;        // not drawn
        QPoint beforeEnd;  // the needle's last pixel
    };
    // In the order the Up key reaches them from 0; 256 wraps to 0.
    const Case cases[] = {
        {16, {36, 49}, {36, 48}},  {32, {44, 44}, {43, 43}},   {48, {49, 36}, {48, 36}},   {64, {51, 26}, {50, 26}},
        {80, {49, 16}, {48, 16}},  {96, {44, 8}, {43, 9}},     {112, {36, 3}, {36, 4}},    {128, {26, 1}, {26, 2}},
        {144, {16, 3}, {16, 4}},   {160, {8, 8}, {9, 9}},      {176, {3, 16}, {4, 16}},    {192, {1, 26}, {2, 26}},
        {208, {3, 36}, {4, 36}},   {224, {8, 44}, {9, 43}},    {240, {16, 49}, {16, 48}},  {0, {26, 51}, {26, 50}},
    };
    ASSERT_TRUE(focusOn(form->SE_dir));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading);
        QTest::keyClick(form->SE_dir, Qt::Key_Up);
        ASSERT_EQ(form->SE_dir->value(), c.heading);
        const QImage &dial = form->DialPicture;
        EXPECT_EQ(dial.pixel(NeedleStart), OverlayBlack);
        EXPECT_EQ(dial.pixel(c.beforeEnd), OverlayBlack);
        if (dial.rect().contains(c.end)) {
            EXPECT_EQ(dial.pixel(c.end), circle.pixel(c.end)) << "the end point is drawn";
        }
        // Only the needle's pixels differ from the plain circle.
        int needlePixels = 0;
        for (int y = 0; y < DialSize; ++y)
            for (int x = 0; x < DialSize; ++x)
                if (dial.pixel(x, y) != circle.pixel(x, y)) {
                    EXPECT_EQ(dial.pixel(x, y), OverlayBlack);
                    ++needlePixels;
                }
        // One pixel per step to the end, less any already black on the circle.
        const int steps = std::max(std::abs(c.end.x() - 26), std::abs(c.end.y() - 26));
        EXPECT_LE(needlePixels, steps);
        EXPECT_GE(needlePixels, steps - 2);
    }

    // Heading 64: the row y = 26 from x = 26 to 50.
    form->SE_dir->setValue(64);
    for (int x = 26; x <= 50; ++x)
        EXPECT_EQ(form->DialPicture.pixel(x, 26), OverlayBlack) << x;
    EXPECT_EQ(form->DialPicture.pixel(25, 26), OverlayWhite);

    // Down from 0 is limited to -1 and wraps to 240.
    form->SE_dir->setValue(0);
    QTest::keyClick(form->SE_dir, Qt::Key_Down);
    EXPECT_EQ(form->SE_dir->text(), "240");
    EXPECT_EQ(form->DialPicture.pixel(16, 48), OverlayBlack);

    // The white of the dial lets the window's background show.
    const QImage shown = onScreen(form->Image_dir);
    const QRgb background = form->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(shown.pixel(0, 0), background);
    EXPECT_EQ(shown.pixel(10, 25), background);
    EXPECT_EQ(shown.pixel(0, 25), OverlayBlack);
    EXPECT_EQ(shown.pixel(16, 48), OverlayBlack);
}

TEST_F(OverlayWindow, AllZeroOverlayShowsTheLastCarOnTop)
{
    clickShowElement();
    ASSERT_TRUE(form->Image_element->isVisible());
    const QImage &overlay = form->OverlayPicture;
    ASSERT_EQ(overlay.size(), QSize(512, 256));

    // Eight car boxes over pixels 0..14 cover the four checkpoint labels.
    EXPECT_EQ(BoundsOfNot(overlay, OverlayWhite), QRect(0, 0, 15, 15));
    const PixelGrid outline = GridOf(overlay, QRect(0, 0, 16, 16), OverlayLegend);
    EXPECT_EQ(outline[0], "GGGGGGGGGGGGGGG.");
    EXPECT_EQ(outline[14], "GGGGGGGGGGGGGGG.");
    EXPECT_EQ(outline[15], "................");
    for (int y = 1; y < 14; ++y) {
        EXPECT_EQ(outline[y].front(), 'G');
        EXPECT_EQ(outline[y].substr(14), "G.");
    }

    // The label on top is "c8": black on a red cell from (1, 1).
    QImage expected(15, 15, QImage::Format_RGB32);
    DrawRectangle(expected, 0, 0, 15, 15, BoxOutline, CarFill);
    QImage otherLabel = expected.copy();
    DrawText(expected, 1, 1, QStringLiteral("c8"), LabelFont(form->font()), CarText, CarFill);
    DrawText(otherLabel, 1, 1, QStringLiteral("c1"), LabelFont(form->font()), CarText, CarFill);
    ASSERT_FALSE(expected == otherLabel);
    EXPECT_TRUE(overlay.copy(0, 0, 15, 15) == expected);
}

TEST_F(OverlayWindow, CheckpointAndCarBoxes)
{
    struct Pixel {
        QPoint at;
        char shows; // '?' stands for the label: its text or its cell
    };
    struct Case {
        const char *name;
        bool car;         // car 1, else checkpoint 1
        int32_t value[4]; // car x, y; or checkpoint xmin, xmax, ymin, ymax
        QRect box;        // the box's pixels before clipping
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"checkpoint of zero height: the label alone", false, {10, 14, 20, 20}, {},
         {{{81, 161}, '?'}, {{80, 161}, '.'}, {{81, 160}, '.'}, {{85, 173}, '?'}, {{85, 174}, '.'}}},
        {"checkpoint one column wide: pixel columns 80..86, rows 40..55", false, {10, 10, 5, 7}, {80, 40, 7, 16},
         {{{79, 40}, '.'}, {{80, 40}, 'G'}, {{86, 40}, 'G'}, {{87, 40}, '.'}, {{80, 55}, 'G'}, {{86, 55}, 'G'},
          {{80, 56}, '.'}, {{83, 54}, 'B'}, {{86, 54}, 'G'}, {{80, 45}, 'G'},
          // the label covers the right outline and reaches beyond it
          {{86, 45}, '?'}, {{88, 45}, '?'}}},
        {"checkpoint with its corners the other way round", false, {14, 10, 4, 2}, {87, 16, 25, 16},
         {{{86, 16}, '.'}, {{87, 16}, 'G'}, {{111, 16}, 'G'}, {{112, 16}, '.'}, {{87, 31}, 'G'}, {{111, 31}, 'G'},
          {{87, 32}, '.'}, {{100, 24}, 'B'}, {{113, 33}, '?'}}},
        {"car at (0, 0)", true, {0, 0}, {0, 0, 15, 15},
         {{{0, 0}, 'G'}, {{14, 14}, 'G'}, {{14, 7}, 'G'}, {{7, 14}, 'G'}, {{15, 7}, '.'}, {{1, 1}, '?'}}},
        {"car at x = 64", true, {64, 0}, {512, 0, 15, 15}, {}},
        {"car at y = 32", true, {0, 32}, {0, 256, 15, 15}, {}},
        {"car at x = 63, cut off", true, {63, 0}, {504, 0, 15, 15},
         {{{504, 0}, 'G'}, {{511, 0}, 'G'}, {{504, 7}, 'G'}, {{511, 14}, 'G'}, {{511, 7}, '?'}}},
        {"car at y = 31, cut off", true, {0, 31}, {0, 248, 15, 15},
         {{{0, 248}, 'G'}, {{0, 255}, 'G'}, {{14, 250}, 'G'}, {{7, 255}, '?'}}},
    };
    clickShowElement();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrackNumbers numbers = AllOffTheOverlay();
        QPoint labelAt;
        if (c.car) {
            numbers[CarXIndex(1)] = c.value[0];
            numbers[CarYIndex(1)] = c.value[1];
            labelAt = QPoint(c.value[0] * 8 + 1, c.value[1] * 8 + 1);
        } else {
            numbers[CheckpointXMinIndex(1)] = c.value[0];
            numbers[CheckpointXMaxIndex(1)] = c.value[1];
            numbers[CheckpointYMinIndex(1)] = c.value[2];
            numbers[CheckpointYMaxIndex(1)] = c.value[3];
            labelAt = QPoint(c.value[0] * 8 + 1, c.value[2] * 8 + 1);
        }
        setNumbers(numbers);
        const QImage &overlay = form->OverlayPicture;

        // All that is drawn: the box and the label's cell, cut at the edges.
        const QRect label(labelAt, QSize(labelWidth(c.car ? "c1" : "k1"), 13));
        const QRect bounds = (c.box.isEmpty() ? label : c.box | label) & overlay.rect();
        EXPECT_EQ(BoundsOfNot(overlay, OverlayWhite), bounds.isEmpty() ? QRect() : bounds);
        const char labelText = c.car ? 'K' : 'Y';
        const char labelCell = c.car ? 'R' : 'B';
        for (const Pixel &p : c.pixels) {
            SCOPED_TRACE(testing::Message() << "pixel (" << p.at.x() << ", " << p.at.y() << ")");
            const char shows = At(overlay, p.at);
            if (p.shows == '?')
                EXPECT_TRUE(shows == labelText || shows == labelCell) << shows;
            else
                EXPECT_EQ(shows, p.shows);
        }
    }
}

TEST_F(OverlayWindow, WhiteShowsTheMapBeneathAndAMovedCarLeavesNoTrace)
{
    // Paint a few cells with tile 48 (yellow on black).
    WindowMouse::Press(form->Image1, Qt::LeftButton, QPoint(9, 3 * 16 + 9));
    WindowMouse::Release(form->Image1, Qt::LeftButton, QPoint(9, 3 * 16 + 9));
    for (const QPoint cell : {QPoint(1, 1), QPoint(2, 0), QPoint(20, 10), QPoint(6, 6)}) {
        WindowMouse::Press(form->Image2, Qt::LeftButton, cell * 8 + QPoint(3, 3));
        WindowMouse::Release(form->Image2, Qt::LeftButton, cell * 8 + QPoint(3, 3));
    }
    const QImage tile = form->TileSheet.copy(0, 24, 8, 8);

    TrackNumbers numbers = AllOffTheOverlay();
    numbers[CarXIndex(1)] = 5;
    numbers[CarYIndex(1)] = 5;
    setNumbers(numbers);
    clickShowElement();

    // Around the box the map shows; the box hides the tile at (6, 6).
    QImage shown = onScreen(form->Image2);
    EXPECT_TRUE(shown.copy(160, 80, 8, 8) == tile);
    EXPECT_TRUE(shown.copy(16, 0, 8, 8) == tile);
    EXPECT_EQ(At(shown, {40, 40}), 'G');
    EXPECT_NE(std::string("RK").find(At(shown, {50, 50})), std::string::npos);

    form->SEx_1->setValue(30);
    form->SEy_1->setValue(20);
    EXPECT_EQ(BoundsOfNot(form->OverlayPicture, OverlayWhite), QRect(240, 160, 15, 15));
    // What the screen really holds, repainted only where the car was and is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(50);
    const QImage screen = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    const QPoint map = form->Image2->pos();
    EXPECT_TRUE(screen.copy(QRect(map + QPoint(40, 40), QSize(15, 15))) == form->MapPicture.copy(40, 40, 15, 15))
        << "the old box is still on the screen";
    EXPECT_EQ(At(screen, map + QPoint(240, 160)), 'G');

    // Unchecked, the overlay is hidden and the map shows whole.
    clickShowElement();
    EXPECT_FALSE(form->Image_element->isVisible());
    EXPECT_TRUE(onScreen(form->Image2) == form->MapPicture);
}
