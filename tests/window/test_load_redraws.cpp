// A load (the "Load" button, a track that comes in whole, the undo and redo
// of either) sets every field and draws the heading dial and the element
// overlay once, after the last; a single field's change draws at once.

#include "MapFixture.h"

#include "track/TrackFile.h"
#include "window/Overlay.h"

namespace {

class LoadRedraws : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        for (int i = 0; i < NumberCount; ++i)
            m_numbers[i] = i == HeadingIndex ? 80 : 3 + i % 40;
        LineBuffer buffer;
        SaveTrack(QStringLiteral("VLTRACK0"), buffer, ::TrackMap(), QStringLiteral("Redrawn"), m_numbers);
        QObject::connect(form.get(), &TForm1::fieldsDrawn, [this] { ++m_drawings; });
    }

    // The drawings of the dial and overlay that `act` makes.
    int drawingsOf(const std::function<void()> &act)
    {
        m_drawings = 0;
        act();
        return m_drawings;
    }
    // The overlay and dial as drawn afresh from the loaded numbers.
    void expectDrawnFrom(const TrackNumbers &numbers) const
    {
        QImage overlay, dial;
        DrawElementOverlay(overlay, numbers, form->font());
        DrawHeadingDial(dial, numbers[HeadingIndex]);
        EXPECT_TRUE(form->OverlayPicture == overlay);
        EXPECT_TRUE(form->DialPicture == dial);
        // On screen: the overlay's white lets the map through.
        QImage shown = form->MapPicture.convertToFormat(QImage::Format_RGB32);
        const QImage drawn = form->OverlayPicture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((drawn.pixel(x, y) & 0xffffff) != 0xffffff)
                    shown.setPixel(x, y, drawn.pixel(x, y));
        const QImage screen = form->grab(form->Image_element->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(screen == shown) << "the screen shows it";
    }

    TrackNumbers m_numbers{};
    int m_drawings = 0;
};

TEST_F(LoadRedraws, EveryWayATrackComesInDrawsOnce)
{
    clickWidget(form->CB_show);
    ASSERT_TRUE(form->CB_show->isChecked());
    const TrackNumbers before = form->ReadTrackNumbers();

    EXPECT_EQ(drawingsOf([&] { WindowMouse::Click(form->Button4, form->Button4->rect().center()); }), 1) << "Load";
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(form->ReadTrackNumbers(), m_numbers);
    expectDrawnFrom(m_numbers);

    EXPECT_EQ(drawingsOf([&] { undo(); }), 1) << "its undo";
    ASSERT_EQ(form->ReadTrackNumbers(), before);
    expectDrawnFrom(before);
    EXPECT_EQ(drawingsOf([&] { redo(); }), 1) << "its redo";
    expectDrawnFrom(m_numbers);

    // A track opened at start comes in the same way.
    LineBuffer buffer;
    const LoadedTrack other = [&] {
        TrackNumbers numbers = m_numbers;
        numbers[CarXIndex(1)] = 30;
        SaveTrack(QStringLiteral("VLTRACK1"), buffer, ::TrackMap(), QStringLiteral("Opened"), numbers);
        return ReadTrack(QStringLiteral("VLTRACK1"), buffer);
    }();
    EXPECT_EQ(drawingsOf([&] { form->ApplyTrack(other, std::nullopt); }), 1) << "a track that comes in";
    expectDrawnFrom(other.numbers);
}

TEST_F(LoadRedraws, WithoutTheOverlayTheDialIsDrawnOnce)
{
    ASSERT_FALSE(form->CB_show->isChecked());
    EXPECT_EQ(drawingsOf([&] { WindowMouse::Click(form->Button4, form->Button4->rect().center()); }), 1);
    QImage dial;
    DrawHeadingDial(dial, 80);
    EXPECT_TRUE(form->DialPicture == dial);
    EXPECT_FALSE(form->Image_element->isVisible());
}

TEST_F(LoadRedraws, ASingleFieldDrawsAtOnce)
{
    clickWidget(form->CB_show);
    ASSERT_TRUE(focusOn(form->SEx_1));
    form->SEx_1->selectAll();
    EXPECT_EQ(drawingsOf([&] { QTest::keyClicks(form->SEx_1, "7"); }), 1);
    EXPECT_EQ(form->ReadTrackNumbers()[CarXIndex(1)], 7);
    EXPECT_EQ(drawingsOf([&] { form->SEy_1->setValue(5); }), 1) << "a field set by the program";
    EXPECT_EQ(drawingsOf([&] { undo(); }), 1) << "a field edit's undo";
}

} // namespace
