// The track's history through the window: strokes, stamps, fills, loads and
// field edits undone and redone by Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, with the
// map, its picture, the screen, the fields and the overlay read back.

#include "MapFixture.h"

#include "track/TrackFile.h"

#include <functional>

namespace {

// Drives the window with mouse and keys and checks that each user action becomes one step on the
// history stack, which undo and redo walk in both directions. The tests take a snapshot with
// shown() before and after an action and compare it after each key, adding the field texts,
// overlay and dial where a step touches them. They also count the steps, so that programmatic
// changes, failed loads and the test drive are seen to add none. The order of steps matters
// throughout, since undo takes back the newest one whichever field has the focus.
class HistoryWindow : public MapFixture {
protected:
    QStringList fieldTexts() const
    {
        QStringList texts;
        for (int i = 0; i < TrackTextCount; ++i)
            texts << form->TrackText(i);
        return texts;
    }
    QImage overlayOnScreen() const
    {
        return form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST_F(HistoryWindow, StrokeStampAndFillAreOneStepEachBackAndForth)
{
    struct Case {
        const char *name;
        std::function<void()> act;
    };
    // The lambdas reach the form through the fixture when they are called, so each works on the
    // window made for its own case and not on the one that existed here.
    const Case cases[] = {
        {"stroke", [&] { stroke(Qt::LeftButton, {{2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}}); }},
        {"stamp",
         [&] {
             choose(Qt::RightButton, 4, 4);
             clickWidget(form->CheckBox1);
             clickCell(Qt::LeftButton, 10, 20);
         }},
        {"fill", [&] { clickCell(Qt::LeftButton, 40, 5, Qt::ShiftModifier); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window starts with an empty history and an undrawn map, which the count of 2 and
        // the comparison with the untouched state both rely on.
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const Shown untouched = shown();

        // A first stroke with the primary tile, then the action with another.
        choose(Qt::LeftButton, 1, 1);
        stroke(Qt::LeftButton, {{1, 30}, {2, 30}});
        const Shown first = shown();
        choose(Qt::LeftButton, 2, 3);
        c.act();
        const Shown acted = shown();
        ASSERT_FALSE(acted == first);
        EXPECT_EQ(form->History->stack()->count(), 2);

        undo();
        EXPECT_TRUE(shown() == first);
        undo();
        EXPECT_TRUE(shown() == untouched) << "cells never drawn are white again";
        undo(); // nothing more to undo
        EXPECT_TRUE(shown() == untouched);
        redo();
        EXPECT_TRUE(shown() == first);
        // The last redo uses the other key combination, so both are seen to move along the same
        // stack.
        redoShifted();
        EXPECT_TRUE(shown() == acted);
        redo(); // nothing more to redo
        EXPECT_TRUE(shown() == acted);
    }
}

TEST_F(HistoryWindow, ALoadIsOneStepOfMapTitleFieldsAndReadout)
{
    ::TrackMap fileMap;
    for (int x = 0; x < TrackMap::Columns; ++x)
        fileMap.write(x, 7, 96 + x % 8);
    TrackNumbers numbers{};
    numbers[CarXIndex(1)] = 12;
    numbers[CarYIndex(1)] = 7;
    numbers[HeadingIndex] = 64;
    numbers[CheckpointXMaxIndex(1)] = 20;
    numbers[CheckpointYMaxIndex(1)] = 9;
    LineBuffer buffer;
    SaveTrack(QStringLiteral("VLTRACK0"), buffer, fileMap, QStringLiteral("Loaded ring"), numbers);

    clickWidget(form->CB_show);
    choose(Qt::LeftButton, 1, 1);
    stroke(Qt::LeftButton, {{3, 3}, {3, 4}});
    QTest::keyClick(form->windowHandle(), Qt::Key_Tab); // the focus leaves the map's neighbourhood
    const Shown before = shown();
    const QStringList textsBefore = fieldTexts();
    const QString readoutBefore = form->Label1->text();
    const QImage overlayBefore = form->OverlayPicture;
    const QImage dialBefore = form->DialPicture;

    WindowMouse::Click(form->Button4, form->Button4->rect().center());
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(form->TrackMap, fileMap);
    const Shown loaded = shown();
    const QStringList textsLoaded = fieldTexts();
    const QImage overlayLoaded = form->OverlayPicture;
    EXPECT_EQ(textsLoaded.back(), "Loaded ring");
    EXPECT_EQ(form->SEx_1->text(), "12");
    EXPECT_EQ(form->Label1->text(), buffer.line(1));
    ASSERT_FALSE(overlayLoaded == overlayBefore);
    EXPECT_EQ(form->History->stack()->count(), 2) << "the stroke and the load";

    undo();
    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(fieldTexts(), textsBefore);
    EXPECT_EQ(form->Label1->text(), readoutBefore);
    EXPECT_TRUE(form->OverlayPicture == overlayBefore) << "the overlay follows the fields";
    EXPECT_TRUE(form->DialPicture == dialBefore) << "the dial follows the heading";

    redo();
    EXPECT_TRUE(shown() == loaded);
    EXPECT_EQ(fieldTexts(), textsLoaded);
    EXPECT_EQ(form->Label1->text(), buffer.line(1));
    EXPECT_TRUE(form->OverlayPicture == overlayLoaded);
    EXPECT_EQ(form->History->stack()->count(), 2) << "setting the fields made no steps of their own";

    // A load that fails changes nothing and is no step.
    form->ComboBox_filename->selectByProgram(1);
    WindowMouse::Click(form->Button4, form->Button4->rect().center());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form->History->stack()->count(), 2);
    EXPECT_TRUE(shown() == loaded);
}

TEST_F(HistoryWindow, AFieldTypedKeyByKeyIsOneStepAndTheKeysUndoTrackStepsInsideFields)
{
    clickWidget(form->CB_show);
    const QImage overlayAtStart = form->OverlayPicture;

    // Two keys make one step for SEx_1. SEy_1 still has the focus when the steps are counted, so
    // an edit is on the stack before its field is left.
    ASSERT_TRUE(focusOn(form->SEx_1));
    form->SEx_1->selectAll();
    QTest::keyClicks(form->SEx_1, "12");
    ASSERT_TRUE(focusOn(form->SEy_1));
    form->SEy_1->selectAll();
    QTest::keyClicks(form->SEy_1, "7");
    const QImage overlayTyped = form->OverlayPicture;
    ASSERT_FALSE(overlayTyped == overlayAtStart);
    EXPECT_EQ(form->History->stack()->count(), 2);

    undo(); // in SEy_1
    EXPECT_EQ(form->SEy_1->text(), "0");
    EXPECT_EQ(form->SEx_1->text(), "12");
    undo();
    EXPECT_EQ(form->SEx_1->text(), "0");
    EXPECT_TRUE(form->OverlayPicture == overlayAtStart) << "the overlay follows the undone fields";
    redo();
    redo();
    EXPECT_EQ(form->SEx_1->text(), "12");
    EXPECT_EQ(form->SEy_1->text(), "7");
    EXPECT_TRUE(form->OverlayPicture == overlayTyped);

    // Typing and taking it back again is no step.
    ASSERT_TRUE(focusOn(form->Edit_name));
    // Moves the cursor to the end without selecting, so the x is appended and Backspace removes
    // just that letter. The text is then what it was, and the count stays at 2.
    form->Edit_name->end(false);
    QTest::keyClicks(form->Edit_name, "x");
    QTest::keyClick(form->Edit_name, Qt::Key_Backspace);
    EXPECT_EQ(form->History->stack()->count(), 2);

    // A value limited when the field is left belongs to the edit.
    ASSERT_TRUE(focusOn(form->SEx_3));
    form->SEx_3->selectAll();
    QTest::keyClicks(form->SEx_3, "100");
    ASSERT_TRUE(focusOn(form->SEy_3));
    ASSERT_EQ(form->SEx_3->text(), "64");
    // Typing 100 and limiting it to 64 count as one step, so a single undo goes back to 0 and
    // never stops at 100.
    EXPECT_EQ(form->History->stack()->count(), 3);
    undo();
    EXPECT_EQ(form->SEx_3->text(), "0");

    // Ctrl+Z in the title undoes the newest track step (car 2's x), not the
    // title's own typing.
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->end(false);
    QTest::keyClicks(form->Edit_name, "ab");
    ASSERT_TRUE(focusOn(form->SEx_2));
    form->SEx_2->selectAll();
    QTest::keyClicks(form->SEx_2, "3");
    ASSERT_TRUE(focusOn(form->Edit_name));
    undo();
    EXPECT_EQ(form->SEx_2->text(), "0");
    EXPECT_EQ(form->Edit_name->text(), "Edit_nameab");
    undo();
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
    // Two steps were undone, the x of car 2 first and the title second. One redo brings back the
    // title alone, so SEx_2 stays at 0.
    redoShifted();
    EXPECT_EQ(form->Edit_name->text(), "Edit_nameab");
    EXPECT_EQ(form->SEx_2->text(), "0");
}

TEST_F(HistoryWindow, ANewChangeDropsWhatCouldBeRedone)
{
    choose(Qt::LeftButton, 1, 1);
    clickCell(Qt::LeftButton, 1, 1);
    undo();
    clickCell(Qt::LeftButton, 2, 2);
    // Has nothing to do, because the click on (2, 2) dropped the undone stroke. Tile (1, 1) has
    // code 1 * 16 + 1 = 17, the value expected below.
    redo();
    ::TrackMap expected;
    expected.write(2, 2, 17);
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_EQ(form->History->stack()->count(), 1);
    EXPECT_FALSE(form->History->stack()->canRedo());
}

TEST_F(HistoryWindow, TheHistoryKeepsItsLimitOfStepsAndForgetsTheOldest)
{
    ASSERT_GE(TForm1::HistoryLimit, 1000);
    choose(Qt::LeftButton, 1, 1);
    // One stroke more than the history holds, each on its own cell: stroke 0 at (0, 0), stroke 64
    // at (0, 1). The map has 2048 cells, so a limit above 2047 would send clicks below its last
    // row.
    const int strokes = TForm1::HistoryLimit + 1;
    for (int i = 0; i < strokes; ++i)
        clickCell(Qt::LeftButton, i % 64, i / 64);
    EXPECT_EQ(form->History->stack()->count(), TForm1::HistoryLimit);

    // One undo more than there are steps; the last has no effect and leaves the first stroke's
    // cell at 17.
    for (int i = 0; i < strokes; ++i)
        undo();
    ::TrackMap expected;
    expected.write(0, 0, 17); // the first stroke can no longer be undone
    EXPECT_EQ(form->TrackMap, expected);
    // Starts at pixel 8 to leave out the first column, where cell (0, 0) is still drawn, and
    // compares the other 504 pixels of the width.
    EXPECT_TRUE(form->MapPicture.copy(8, 0, 504, 256) == NewMapPicture().copy(8, 0, 504, 256));
}

TEST_F(HistoryWindow, UndoWorksAfterAnExportAndTheTestDriveTrailIsNoStep)
{
    choose(Qt::LeftButton, 1, 1);
    const Shown untouched = shown();
    stroke(Qt::LeftButton, {{5, 5}, {6, 5}});
    WindowMouse::Click(form->Button3, form->Button3->rect().center());
    ASSERT_NE(form->RecordCount, 0);

    // The test drive draws its trail and wipes it; neither is a step.
    WindowMouse::Click(form->SpeedButton1, form->SpeedButton1->rect().center());
    // Runs the event loop for 30 ms between the two clicks, so the test drive has time to draw
    // before it is stopped.
    QTest::qWait(30);
    WindowMouse::Click(form->SpeedButton1, form->SpeedButton1->rect().center());
    EXPECT_EQ(form->History->stack()->count(), 1);

    undo();
    EXPECT_EQ(form->TrackMap, untouched.map);
    // The test drive drew every cell, so the undone ones show tile 0.
    EXPECT_TRUE(shown().screen == rendered(untouched.map));
    EXPECT_TRUE(form->MapPicture == rendered(untouched.map));
}

TEST_F(HistoryWindow, UndoRepaintsOnlyTheCellsThatChange)
{
    choose(Qt::LeftButton, 1, 1);
    clickCell(Qt::LeftButton, 3, 3);
    clickCell(Qt::LeftButton, 60, 30);
    stroke(Qt::LeftButton, {{10, 10}, {11, 10}, {11, 11}});
    // Lets the repaints of the strokes finish before the recorder is attached, so it sees only
    // those caused by the undo.
    QTest::qWait(50);
    RepaintRecorder recorder(form->Image2);
    undo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 2000));
    // Waits a little longer after the first repaint, so a later one covering too much would be
    // recorded too.
    QTest::qWait(20);
    // Cells (10, 10) and (11, 10) give the 16 by 8 strip at (80, 80), and (11, 11) gives the
    // square at (88, 88). A single bounding rectangle would also take in the unchanged cell (10,
    // 11) and fail.
    EXPECT_EQ(recorder.painted, QRegion(80, 80, 16, 8) + QRegion(88, 88, 8, 8));
}
