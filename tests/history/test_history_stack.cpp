// The history's steps in order: what merges into the newest step and what
// stays a step of its own, the clean state across undo, redo and new steps,
// the limit, the names the Edit menu shows and the signals that tell of
// them, the guard against recording its own changes, and a load undone and
// redone from what its step keeps.
#include "BareTrack.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

// What the stack has told since it was last read.
struct Told {
    // Counts signals, not steps: a cell merged into the newest step raises it too, although the
    // number of steps stays the same.
    int indexChanges = 0;
    std::vector<bool> clean;
    QStringList undoTexts, redoTexts;
    std::vector<bool> canUndo, canRedo;

    // Each lambda holds this object's address, so it has to stay where it was built for as long as
    // the stack may signal. The const stack is enough, since the listener only connects to it.
    explicit Told(const HistoryStack &stack)
    {
        QObject::connect(&stack, &HistoryStack::indexChanged, [this] { ++indexChanges; });
        QObject::connect(&stack, &HistoryStack::cleanChanged, [this](bool c) { clean.push_back(c); });
        QObject::connect(&stack, &HistoryStack::undoTextChanged, [this](const QString &t) { undoTexts << t; });
        QObject::connect(&stack, &HistoryStack::redoTextChanged, [this](const QString &t) { redoTexts << t; });
        QObject::connect(&stack, &HistoryStack::canUndoChanged, [this](bool c) { canUndo.push_back(c); });
        QObject::connect(&stack, &HistoryStack::canRedoChanged, [this](bool c) { canRedo.push_back(c); });
    }
    // Assigning a blank object empties the lists and zeroes the counter. The connections are
    // untouched, because they belong to the stack and still point at this same address, so
    // listening goes on.
    void reset() { *this = Told(); }

private:
    // Builds an object connected to nothing, which only reset() needs. Being private, it keeps a
    // test from making a listener that would hear no signal.
    Told() = default;
};

TEST(HistoryStack, AStrokeAndAFieldEditGrowByMergingAndOtherChangesAreStepsOfTheirOwn)
{
    BareTrack track;
    // Cells (5,5), (6,5) and (7,5) are three separate changes. The first is recorded with
    // Continues::No and the others with Yes, so they end as one step.
    track.stroke(Cells(3, 5, 5), 17);
    EXPECT_EQ(track.stack().count(), 1);
    // Column 8 is skipped on purpose or not, it makes no difference: the merge goes by the step's
    // kind and the Continues flag, and the cells need not touch.
    EXPECT_EQ(track.continueStroke({9, 5}, 17), Recorded::Step) << "the stroke goes on";
    EXPECT_EQ(track.stack().count(), 1);
    EXPECT_EQ(track.fill(Cells(2, 0, 9), 4), Recorded::Step);
    // The call asks to continue, but the newest step is a fill, so the cell becomes the third
    // step: stroke, fill, stroke.
    EXPECT_EQ(track.continueStroke({10, 5}, 17), Recorded::Step);
    EXPECT_EQ(track.stack().count(), 3) << "a stroke's cell after a fill continues no fill";

    EXPECT_EQ(track.setText(2, QStringLiteral("1")), Recorded::Step);
    EXPECT_EQ(track.type(2, QStringLiteral("12")), Recorded::Step);
    // type() passes Continues::Yes here as well. The field number differs from the newest step's,
    // and that alone makes this the fifth step.
    EXPECT_EQ(track.type(3, QStringLiteral("4")), Recorded::Step);
    EXPECT_EQ(track.stack().count(), 5) << "keystrokes in one field merge; another field is a step";
    EXPECT_EQ(track.stack().undoText(), "Edit");

    // The steps come off newest first: field 3, field 2, the single cell (10,5), the fill, then
    // the grown stroke.
    track.history.undo();
    EXPECT_EQ(track.texts[3], "0");
    track.history.undo();
    EXPECT_EQ(track.texts[2], "0") << "both keystrokes undone at once";
    track.history.undo();
    EXPECT_EQ(track.map.read(10, 5), 0);
    EXPECT_EQ(track.stack().undoText(), "Fill");
    track.history.undo();
    track.history.undo();
    EXPECT_EQ(track.map, ::TrackMap()) << "the grown stroke undone whole";
    // Undoing a text goes back through setText(), which calls history.fieldChanged(). Without the
    // guard, that call would record the undo as a new edit and drop the steps that can be redone.
    EXPECT_EQ(track.stack().count(), 5) << "the guard: undoing recorded nothing";
    EXPECT_EQ(track.stack().undoText(), "");
    EXPECT_EQ(track.stack().redoText(), "Paint");
    for (int i = 0; i < 5; ++i)
        track.history.redo();
    // This cell reached the first step by merging, so its code shows that redo replays what was
    // merged as well as what the step began with. Field 2 likewise returns to 12 and not to the 1
    // typed first.
    EXPECT_EQ(track.map.read(9, 5), 17);
    EXPECT_EQ(track.texts[2], "12");
    EXPECT_EQ(track.texts[3], "4");
    EXPECT_FALSE(track.stack().canRedo());
}

TEST(HistoryStack, AnEditTakenBackAndACellPaintedAsItWasLeaveNoStep)
{
    BareTrack track;
    track.stroke(Cells(2), 17);
    EXPECT_EQ(track.continueStroke({0, 0}, 17), Recorded::Step) << "a stroke going back over its own cell";
    EXPECT_EQ(track.setText(0, QStringLiteral("5")), Recorded::Step);
    // The merged edit would run from 0 to 0, so the whole step is taken off and the stroke is the
    // newest again. NoStep comes from the history, whereas setText() itself answers Nothing when
    // the text is the one already there.
    EXPECT_EQ(track.type(0, QStringLiteral("0")), Recorded::NoStep) << "back to the text it began with";
    EXPECT_EQ(track.stack().count(), 1);
    EXPECT_EQ(track.stack().undoText(), "Paint");

    // This stroke starts with Continues::No, so it cannot merge into the earlier one. Its only
    // cell goes from 17 to 17, which leaves nothing to keep.
    track.stroke(Cells(1), 17);
    EXPECT_EQ(track.stack().count(), 1) << "the cell has its code already";
    EXPECT_EQ(track.stack().undoText(), "Paint");
    EXPECT_EQ(track.fill(Cells(2), 17), Recorded::NoStep);
    EXPECT_EQ(track.stack().count(), 1);
}

TEST(HistoryStack, TheCleanStateFollowsUndoRedoAndNewSteps)
{
    BareTrack track;
    Told told(track.stack());
    EXPECT_TRUE(track.stack().isClean()) << "a new history is as saved";
    track.stroke(Cells(2), 17);
    EXPECT_FALSE(track.stack().isClean());
    // The stroke has two cells but the signal came once: it tells of a change of state, and the
    // second cell found the track already unsaved.
    EXPECT_EQ(told.clean, std::vector<bool>{false});
    track.history.stack()->setClean(); // saved after the first stroke
    EXPECT_TRUE(track.stack().isClean());
    EXPECT_EQ(told.clean, (std::vector<bool>{false, true}));

    // The stroke does not grow once saved: its next cells are a step of
    // their own, so the saved track can be gone back to.
    EXPECT_EQ(track.continueStroke({2, 0}, 17), Recorded::Step);
    EXPECT_EQ(track.stack().count(), 2);
    EXPECT_FALSE(track.stack().isClean());
    track.history.undo();
    EXPECT_TRUE(track.stack().isClean()) << "an undo back to the save counts as unchanged";
    EXPECT_EQ(track.map.read(2, 0), 0);
    EXPECT_EQ(track.map.read(1, 0), 17);
    track.history.undo();
    // The saved position is 1 and the index is now 0. Being before the save counts as changed just
    // as being after it does.
    EXPECT_FALSE(track.stack().isClean());
    track.history.redo();
    EXPECT_TRUE(track.stack().isClean());
    track.history.redo();
    EXPECT_FALSE(track.stack().isClean());
    // In order: the stroke, the save, the stroke's next cell, undo to 1, undo to 0, redo to 1,
    // redo to 2. Each move crosses the saved position's edge, so each adds one value.
    EXPECT_EQ(told.clean, (std::vector<bool>{false, true, false, true, false, true, false}));

    // An edit that comes back to its start at the saved position is clean
    // again.
    track.history.stack()->setClean();
    // The edit becomes step 3 while the saved position is 2. Typing the first title again removes
    // that step, so the index falls back to 2 and the track is clean with no undo.
    track.setText(TitleText, QStringLiteral("Ring"));
    EXPECT_FALSE(track.stack().isClean());
    track.type(TitleText, QStringLiteral("Edit_name"));
    EXPECT_TRUE(track.stack().isClean());
    EXPECT_EQ(track.stack().count(), 2);

    // A new step after an undo drops what could be redone; the saved
    // position among the dropped steps can never come back.
    track.history.stack()->setClean(); // at 2
    track.history.undo();
    track.history.undo();
    EXPECT_EQ(track.stack().index(), 0);
    EXPECT_EQ(track.stack().redoText(), "Paint");
    told.reset();
    // At index 0 with the save at 2, the fill drops both strokes and takes their place as the only
    // step. The saved position goes with them and becomes -1, which no index can equal.
    track.fill(Cells(4, 0, 3), 5);
    EXPECT_EQ(track.stack().count(), 1);
    EXPECT_EQ(track.stack().index(), 1);
    EXPECT_FALSE(track.stack().canRedo());
    EXPECT_EQ(track.stack().redoText(), "");
    EXPECT_EQ(track.stack().cleanIndex(), -1);
    EXPECT_FALSE(track.stack().isClean());
    track.history.undo();
    EXPECT_FALSE(track.stack().isClean()) << "the start is not the saved track";
    // One change for the fill and one for the undo. The clean list stays empty because the track
    // was unsaved before the fill, after it and after the undo.
    EXPECT_EQ(told.indexChanges, 2);
    EXPECT_TRUE(told.clean.empty());

    // A new step after an undo to the saved position keeps it.
    track.history.redo();
    track.history.stack()->setClean();
    // The save is at index 1. This stroke is step 2, the undo returns to 1, and the next stroke
    // replaces only step 2, so the saved position is not among what is dropped.
    track.stroke(Cells(1, 0, 8), 17);
    track.history.undo();
    track.stroke(Cells(1, 0, 9), 17);
    EXPECT_EQ(track.stack().cleanIndex(), 1);
    track.history.undo();
    EXPECT_TRUE(track.stack().isClean());

    track.history.stack()->clear();
    EXPECT_EQ(track.stack().count(), 0);
    EXPECT_TRUE(track.stack().isClean()) << "cleared: the track as it stands";
    EXPECT_FALSE(track.stack().canUndo());
}

TEST(HistoryStack, TheNamesTheMenuShowsAndTheSignalsThatTellOfThem)
{
    BareTrack track;
    Told told(track.stack());
    track.stroke(Cells(3), 17);
    EXPECT_EQ(told.indexChanges, 3) << "a stroke's every cell changes the track";
    EXPECT_EQ(told.undoTexts.back(), "Paint");
    EXPECT_EQ(told.canUndo.back(), true);
    track.fill(Cells(2, 0, 4), 4);
    track.setText(1, QStringLiteral("9"));
    // The load takes its place in the same list as the other changes, giving four steps in the
    // order of the names below.
    track.history.applyTrack(LoadedTrack{}, std::nullopt);
    EXPECT_EQ(track.stack().undoText(), "Load");
    EXPECT_EQ(told.undoTexts.back(), "Load");
    const QStringList names = {"Paint", "Fill", "Edit", "Load"};
    for (int i = 0; i < track.stack().count(); ++i)
        EXPECT_EQ(track.stack().step(i)->text(), names[i]);
    // With four steps the valid indexes are 0 to 3, and asking for one past the end gives null.
    EXPECT_EQ(track.stack().step(4), nullptr);

    // Emptied so that the exact lists below hold only what a single undo sends: one new undo name,
    // one new redo name, and canRedo turning true.
    told.reset();
    track.history.undo();
    EXPECT_EQ(told.undoTexts, QStringList{"Edit"});
    EXPECT_EQ(told.redoTexts, QStringList{"Load"});
    EXPECT_EQ(told.canRedo, std::vector<bool>{true});
    for (int i = 0; i < 3; ++i)
        track.history.undo();
    EXPECT_EQ(told.canUndo.back(), false);
    EXPECT_EQ(told.undoTexts.back(), "");
    EXPECT_EQ(told.redoTexts.back(), "Paint");
    told.reset();
    track.history.undo(); // nothing to undo
    EXPECT_EQ(told.indexChanges, 0);
    EXPECT_EQ(track.stack().index(), 0);

    // Each kind of map change under its own name.
    const std::pair<MapCellsCommand::Kind, const char *> kinds[] = {
        {MapCellsCommand::Stroke, "Paint"}, {MapCellsCommand::Stamp, "Area"},     {MapCellsCommand::Fill, "Fill"},
        {MapCellsCommand::Cut, "Cut"},      {MapCellsCommand::Delete, "Delete"}, {MapCellsCommand::Paste, "Paste"},
        {MapCellsCommand::Move, "Move"},
    };
    // The code rises with each kind, so cell (20,20) really changes every time. Repeating a code
    // would leave no step, and the name shown would still be the previous kind's.
    int code = 1;
    for (const auto &[kind, name] : kinds) {
        CellChanges cell;
        // The cell has to be noted before changeCells() is called, since note() is given the map
        // and picture as they stand before the change.
        cell.note(track.map, track.picture, {20, 20}, code++);
        track.history.changeCells(kind, std::move(cell), Continues::No);
        EXPECT_EQ(track.stack().undoText(), name);
    }
}

TEST(HistoryStack, TheOldestStepsGoBeyondTheLimitAndTheSavedPositionWithThem)
{
    BareTrack track;
    const int limit = TrackHistory::StepLimit;
    ASSERT_EQ(track.stack().undoLimit(), limit);
    // Turns a running number into one cell, going along the rows and starting again at the top
    // once the map is used up.
    const auto cell = [](int i) { return Cells(1, i % ::TrackMap::Columns, i / ::TrackMap::Columns % ::TrackMap::Rows); };
    // The code is 1 on the first pass over the map and 2 on the second, so a fill that comes back
    // to a cell still changes it and counts as a step.
    for (int i = 0; i < limit; ++i)
        track.fill(cell(i), 1 + i / ::TrackMap::CellCount);
    track.history.undo();
    track.history.undo();
    track.history.stack()->setClean(); // two steps from the newest
    track.history.redo();
    track.history.redo();
    // One step more than the limit pushes out the oldest. The save was at limit - 2, and with one
    // step gone from the front the same state is at limit - 3.
    track.fill(cell(limit), 1);
    EXPECT_EQ(track.stack().count(), limit);
    EXPECT_EQ(track.stack().index(), limit);
    EXPECT_EQ(track.stack().cleanIndex(), limit - 3) << "the saved position moves with the steps";
    for (int i = 0; i < 3; ++i)
        track.history.undo();
    EXPECT_TRUE(track.stack().isClean());
    // Fill 0 has left the history but stays on the map. At this index fills 1 to limit - 3 are
    // applied, so cell limit - 3 is painted and cell limit - 2 is blank again.
    EXPECT_EQ(track.map.read(cell(limit - 3).front().column, cell(limit - 3).front().row), 1);
    EXPECT_EQ(track.map.read(cell(limit - 2).front().column, cell(limit - 2).front().row), 0);

    // Saved at the oldest step: once it goes, no position is the saved one.
    while (track.stack().canUndo())
        track.history.undo();
    track.history.stack()->setClean();
    track.history.redo();
    track.fill(cell(limit + 1), 1); // drops the steps that could be redone
    EXPECT_EQ(track.stack().cleanIndex(), 0);
    // Two steps are there already, so this many more pushes out two. The saved position 0 is lost
    // with the first of them. Code 2 differs from the 1 painted earlier, so each fill is a real
    // change.
    for (int i = 0; i < limit; ++i)
        track.fill(cell(limit + 2 + i), 2);
    EXPECT_EQ(track.stack().count(), limit);
    EXPECT_EQ(track.stack().cleanIndex(), -1);
    while (track.stack().canUndo())
        track.history.undo();
    // Nothing is left to undo and the index is 0, yet the fills pushed out can no longer be taken
    // back, so this start is not the state that was saved.
    EXPECT_FALSE(track.stack().isClean());
}

TEST(HistoryStack, ALoadComesBackAndGoesAgainFromWhatItsStepKeeps)
{
    BareTrack track;
    // A map partly drawn (some cells still blank, one with a code beyond a
    // byte), the fields and the readout as they stand.
    track.stroke(Cells(5, 10, 3), 17);
    // Written straight to the map, so no step records it. The cell is painted too, because the
    // picture must match the map before the load for the comparison after undo to hold.
    track.map.write(40, 20, 300);
    PaintCell(track.picture, 40, 20, 300, track.sheet);
    track.setText(4, QStringLiteral("7"));
    track.setText(TitleText, QStringLiteral("Old ring"));
    const ::TrackMap mapBefore = track.map;
    const QImage pictureBefore = track.picture;
    const auto textsBefore = track.texts;

    LoadedTrack loaded;
    loaded.label = QStringLiteral("VLTRACK2 loaded");
    // Cell 0 gets 17, cell 7 gets -3, cell 35 gets 17 because the first test wins, and cell 1 is
    // blank. The load thus draws, blanks and uses a code below zero.
    for (int i = 0; i < ::TrackMap::CellCount; ++i)
        loaded.codes[size_t(i)] = i % 5 == 0 ? 17 : i % 7 == 0 ? -3 : 0;
    loaded.title = QStringLiteral("New ring");
    for (int i = 0; i < NumberCount; ++i)
        loaded.numbers[size_t(i)] = 3 * i;
    track.history.applyTrack(loaded, loaded.label);

    ::TrackMap mapLoaded;
    // The expected map and picture are built apart from the history, the picture in one full
    // drawing, so they can check what the load painted.
    for (int i = 0; i < ::TrackMap::CellCount; ++i)
        mapLoaded.write(::TrackMap::ColumnOfCell(i), ::TrackMap::RowOfCell(i), loaded.codes[size_t(i)]);
    QImage pictureLoaded = NewMapPicture();
    RenderMap(pictureLoaded, mapLoaded, track.sheet);
    // Taken from the track after the load, so it serves to compare the redo with the load. The
    // title and field 5, which is 3 * 5, are checked against the loaded values themselves.
    const auto textsLoaded = track.texts;
    EXPECT_EQ(track.map, mapLoaded);
    EXPECT_TRUE(track.picture == pictureLoaded) << "every cell drawn";
    EXPECT_EQ(track.texts[TitleText], "New ring");
    EXPECT_EQ(track.texts[5], "15");
    EXPECT_EQ(track.readout, "VLTRACK2 loaded");
    // The stroke, the two field edits and the load make four. The load's texts pass through
    // setText() like a user's edits, and the guard keeps them from being recorded.
    EXPECT_EQ(track.stack().count(), 4) << "the fields the load set are no steps";

    // The second round shows that undo and redo leave what the step keeps intact, so it can be
    // used again in both directions.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        track.history.undo();
        EXPECT_EQ(track.map, mapBefore);
        EXPECT_TRUE(track.picture == pictureBefore) << "blank cells white again";
        EXPECT_EQ(track.texts, textsBefore);
        EXPECT_EQ(track.readout, "Label1");
        track.history.redo();
        EXPECT_EQ(track.map, mapLoaded);
        EXPECT_TRUE(track.picture == pictureLoaded);
        EXPECT_EQ(track.texts, textsLoaded);
        EXPECT_EQ(track.readout, "VLTRACK2 loaded");
    }
    EXPECT_EQ(track.stack().count(), 4);
}

} // namespace
