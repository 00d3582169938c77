// The overlay drawing without a window: what it reports as drawn, and field
// values far beyond the map, which a typed field can hold.

#include "test_paint_grid.h"

#include "window/Overlay.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QFont LabelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

// Every car and checkpoint placed off the overlay, labels included.
TrackNumbers AllOffTheOverlay()
{
    TrackNumbers numbers{};
    numbers.fill(64);
    numbers[HeadingIndex] = 0;
    return numbers;
}

} // namespace

TEST(ElementOverlay, ReportsTheBoundsOfWhatItDrew)
{
    TrackNumbers numbers = AllOffTheOverlay();
    numbers[CheckpointXMinIndex(2)] = 3;
    numbers[CheckpointXMaxIndex(2)] = 6;
    numbers[CheckpointYMinIndex(2)] = 2;
    numbers[CheckpointYMaxIndex(2)] = 4;
    numbers[CarXIndex(5)] = 30;
    numbers[CarYIndex(5)] = 20;

    QImage overlay;
    const QRect drawn = DrawElementOverlay(overlay, numbers, LabelFont());
    ASSERT_EQ(overlay.size(), QSize(512, 256));
    EXPECT_EQ(drawn, BoundsOfNot(overlay, OverlayWhite));
    EXPECT_EQ(drawn.topLeft(), QPoint(24, 16));
    EXPECT_EQ(drawn.bottomRight(), QPoint(254, 174));

    // Nothing on the overlay: it is all white and reports nothing.
    EXPECT_TRUE(DrawElementOverlay(overlay, AllOffTheOverlay(), LabelFont()).isEmpty());
    EXPECT_TRUE(BoundsOfNot(overlay, OverlayWhite).isNull());
}

TEST(ElementOverlay, ExtremeFieldValuesDrawOnlyWhatReachesThePicture)
{
    constexpr int32_t Lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t Highest = std::numeric_limits<int32_t>::max();
    TrackNumbers numbers = AllOffTheOverlay();
    // Checkpoint 1 from far left to column 1 and from row 0 to row 2: its
    // left outline and its label lie far outside.
    numbers[CheckpointXMinIndex(1)] = Lowest;
    numbers[CheckpointXMaxIndex(1)] = 1;
    numbers[CheckpointYMinIndex(1)] = 0;
    numbers[CheckpointYMaxIndex(1)] = 2;
    numbers[CarXIndex(1)] = Highest;
    numbers[CarYIndex(1)] = Highest;
    numbers[CarXIndex(2)] = Lowest;
    numbers[CarYIndex(2)] = 3;

    QImage overlay;
    DrawElementOverlay(overlay, numbers, LabelFont());
    const PixelLegend legend{{'.', OverlayWhite}, {'G', BoxOutline}, {'B', CheckpointFill}};
    const PixelGrid expected{
        "GGGGGGGGGGGGGGG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "BBBBBBBBBBBBBBG.",
        "GGGGGGGGGGGGGGG.",
        "................",
    };
    EXPECT_EQ(GridOf(overlay, QRect(0, 0, 16, 17), legend), expected);
    EXPECT_EQ(BoundsOfNot(overlay, OverlayWhite), QRect(0, 0, 15, 16));
}
