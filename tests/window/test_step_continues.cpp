// Whether a change continues the newest step is the window's to say, and it
// says so only while that step is its action's own: a stroke or an edit
// whose first change left no step (nothing changed, or the text came back to
// where it began) never grows an older step of the same kind.

#include "MapFixture.h"

#include "track/TrackFile.h"

namespace {

class StepContinues : public MapFixture {};

TEST_F(StepContinues, AStrokeBegunOverItsOwnTileIsAStepOfItsOwn)
{
    choose(Qt::LeftButton, 1, 1);
    stroke(Qt::LeftButton, {{1, 1}, {2, 1}});
    const Shown first = shown();
    // Same tile: the first cell changes nothing; the next ones do.
    stroke(Qt::LeftButton, {{2, 1}, {3, 1}, {4, 1}});
    EXPECT_EQ(form->History->stack()->count(), 2);

    undo();
    EXPECT_TRUE(shown() == first) << "the second stroke alone is taken back";
    EXPECT_EQ(form->History->stack()->index(), 1);
}

TEST_F(StepContinues, AnEditTakenBackToItsStartLeavesTheOlderEditOfTheFieldAlone)
{
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->end(false);
    QTest::keyClicks(form->Edit_name, "a");
    ASSERT_TRUE(focusOn(form->SEx_1));
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->end(false);
    // "x" and its removal are no step: the older edit ("a") is the newest
    // again, and the next keystroke begins a step of its own.
    QTest::keyClicks(form->Edit_name, "x");
    QTest::keyClick(form->Edit_name, Qt::Key_Backspace);
    EXPECT_EQ(form->History->stack()->count(), 1);
    QTest::keyClicks(form->Edit_name, "yz");
    EXPECT_EQ(form->History->stack()->count(), 2);

    undo();
    EXPECT_EQ(form->Edit_name->text(), "Edit_namea");
    undo();
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
    redo();
    redo();
    EXPECT_EQ(form->Edit_name->text(), "Edit_nameayz");
}

TEST_F(StepContinues, AFieldSetByALoadBeginsNoEditOfTheUsers)
{
    // The load sets the title last of its texts; the user's first keystroke
    // in it after the load is a step of its own, not part of the load.
    LineBuffer buffer;
    SaveTrack(QStringLiteral("VLTRACK0"), buffer, ::TrackMap(), QStringLiteral("Loaded"), TrackNumbers{});
    WindowMouse::Click(form->Button4, form->Button4->rect().center());
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(form->History->stack()->count(), 1);
    const QString loaded = form->Edit_name->text();
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->end(false);
    QTest::keyClicks(form->Edit_name, "q");
    EXPECT_EQ(form->History->stack()->count(), 2);
    undo();
    EXPECT_EQ(form->Edit_name->text(), loaded);
    EXPECT_EQ(form->History->stack()->index(), 1);
}

} // namespace
