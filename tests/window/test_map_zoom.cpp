// The map view's zoom and scroll, without a window.
#include "window/MapZoom.h"

#include <gtest/gtest.h>

namespace {

// The view stays this size at each zoom while the map grows, so an offset, counted in view pixels,
// runs from 0 to (zoom - 1) times this size: up to (512, 256) at zoom 2.
const QSize Map(512, 256);

} // namespace

TEST(MapZoomTest, KeyStepsKeepTheCentreWithinTheEdges)
{
    MapZoom zoom(Map);
    EXPECT_EQ(zoom.shownPixels(), QRect(0, 0, 512, 256));
    const struct {
        int steps;
        int zoom;
        QPoint offset;
        QRect shown; // map pixels
    } table[] = {
        {+1, 2, {256, 128}, QRect(QPoint(128, 64), QPoint(383, 191))}, // cells 16..47 x 8..23
        {+1, 3, {512, 256}, QRect(QPoint(170, 85), QPoint(341, 170))},
        {+1, 4, {768, 384}, QRect(QPoint(192, 96), QPoint(319, 159))},
        {+1, 4, {768, 384}, QRect(QPoint(192, 96), QPoint(319, 159))},
        {-1, 3, {512, 256}, QRect(QPoint(170, 85), QPoint(341, 170))},
        {-2, 1, {0, 0}, QRect(0, 0, 512, 256)},
        {-1, 1, {0, 0}, QRect(0, 0, 512, 256)},
    };
    // One view runs through all rows, so each row starts from the zoom and offset the row before
    // left; their order matters. At zoom 3 the left edge is 512 / 3 = 170.67, and the partly
    // visible pixel 170 counts as shown.
    for (const auto &row : table) {
        SCOPED_TRACE(row.zoom);
        zoom.step(row.steps);
        EXPECT_EQ(zoom.zoom(), row.zoom);
        EXPECT_EQ(zoom.offset(), row.offset);
        EXPECT_EQ(zoom.shownPixels(), row.shown);
    }
}

TEST(MapZoomTest, ZoomingAboutAPointKeepsItsMapPixelUnderItExceptPastAnEdge)
{
    MapZoom zoom(Map);
    EXPECT_TRUE(zoom.zoomAbout(3, QPointF(403.5, 201.5)));
    EXPECT_EQ(zoom.mapPixelAt(QPointF(403.5, 201.5)), QPoint(403, 201));
    const QPoint under = zoom.mapPixelAt(QPointF(100.5, 50.5));
    EXPECT_TRUE(zoom.zoomAbout(4, QPointF(100.5, 50.5)));
    EXPECT_EQ(zoom.mapPixelAt(QPointF(100.5, 50.5)), under);
    // About the top-left and bottom-right corners: the view stops at the edges.
    MapZoom corner(Map);
    corner.zoomAbout(4, QPointF(0, 0));
    EXPECT_EQ(corner.offset(), QPoint(0, 0));
    corner.zoomAbout(1, QPointF(0, 0));
    corner.zoomAbout(4, QPointF(511.5, 255.5));
    EXPECT_EQ(corner.mapPixelAt(QPointF(511.5, 255.5)), QPoint(511, 255));
    // The far limit at zoom 4 is 3 * 512 = 1536 across and 3 * 256 = 768 down.
    corner.scrollBy({100, 100});
    EXPECT_EQ(corner.offset(), QPoint(1536, 768));
    // Out from the far corner about the top-left: the view's other edge holds.
    corner.zoomAbout(2, QPointF(0, 0));
    // Keeping map pixel 1536 / 4 = 384 at the left edge would need offset 384 * 2 = 768, beyond
    // the limit of 512 at zoom 2.
    EXPECT_EQ(corner.offset(), QPoint(512, 256));
    EXPECT_EQ(corner.mapPixelAt(QPointF(511, 255)), QPoint(511, 255));
    // The result tells whether the view changed: 9 is cut to 4, still a change from 2.
    EXPECT_TRUE(corner.zoomAbout(9, QPointF(0, 0)));
    EXPECT_EQ(corner.zoom(), 4) << "4 at most";
    EXPECT_FALSE(corner.zoomAbout(5, QPointF(0, 0))) << "already 4";
    EXPECT_TRUE(corner.actualSize());
    EXPECT_EQ(corner.offset(), QPoint(0, 0));
}

TEST(MapZoomTest, ScrollingStopsAtTheEdgesAndTheViewMapsBothWays)
{
    MapZoom zoom(Map);
    EXPECT_FALSE(zoom.scrollBy({50, 50})) << "nothing to scroll at zoom 1";
    zoom.step(1);
    EXPECT_TRUE(zoom.scrollBy({-1000, 10}));
    // Each axis is limited on its own: 256 - 1000 stops at 0 while 128 + 10 gives 138.
    EXPECT_EQ(zoom.offset(), QPoint(0, 138));
    EXPECT_TRUE(zoom.scrollBy({5000, 5000}));
    EXPECT_EQ(zoom.offset(), QPoint(512, 256));
    EXPECT_FALSE(zoom.scrollBy({1, 1}));
    EXPECT_EQ(zoom.viewRect(QRect(256, 128, 8, 8)), QRect(0, 0, 16, 16));
    EXPECT_EQ(zoom.mapPixelAt(QPointF(15.9, 0)), QPoint(263, 128));
    // A point outside the view is still mapped, not pulled to its edge: (512 - 0.5) / 2 = 255.75
    // and (256 - 3) / 2 = 126.5.
    EXPECT_EQ(zoom.mapPixelAt(QPointF(-0.5, -3)), QPoint(255, 126)) << "floored";
}
