// Selecting cells by drag, the selection's frame, copy, cut, delete, the
// clipboard's three forms, pasting and moving, through the window's mouse
// and keys.
#include "SelectFixture.h"

#include "track/CalculatorView.h"
#include "window/MapClipboard.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Each test starts from a map filled with Pattern. Loading it may itself leave steps in the
// history, so `loaded` keeps the count from that moment and the tests compare with it instead of
// with zero.
class SelectWindow : public SelectFixture {
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        loadCodes(Pattern);
        loaded = steps();
    }
    int loaded = 0;
};

// Whether a screen pixel is one of the frame's two colours.
bool IsFrame(QRgb pixel)
{
    // Setting the alpha byte on both sides lets pixels of a screen shot and of a sheet be compared
    // whatever their alpha holds.
    return (pixel | 0xff000000) == MapMarks::FrameColour || (pixel | 0xff000000) == MapMarks::FrameOtherColour;
}

} // namespace

// A selection includes both the pressed and the released cell: from (10, 5) to (13, 8) is 4 x 4.
// The end is clipped, not the whole drag refused: from (60, 29) to pixel (600, 300) leaves columns
// 60 to 63 and rows 29 to 31, which is 4 x 3.
TEST_F(SelectWindow, ADragSelectsTheCellsBetweenInEveryDirectionClippedAtTheEdges)
{
    selectMode(true);
    // Taken before the first drag, so that the map, its picture and the step count can be compared
    // after all of them. The frame must be drawn over the picture on screen and never into
    // MapPicture.
    const Shown before = shown();
    const struct {
        QPoint from, to; // control pixels
        QRect selected;
    } table[] = {
        {inCell(10, 5), inCell(13, 8), {10, 5, 4, 4}},
        {inCell(13, 8), inCell(10, 5), {10, 5, 4, 4}},
        {inCell(13, 5), inCell(10, 8), {10, 5, 4, 4}},
        {inCell(10, 8), inCell(13, 5), {10, 5, 4, 4}},
        {inCell(7, 7), inCell(7, 7), {7, 7, 1, 1}},
        // Off the map beyond each corner: the cells up to the edges.
        {inCell(60, 29), {600, 300}, {60, 29, 4, 3}},
        {inCell(2, 3), {-40, -30}, {0, 0, 3, 4}},
        {inCell(61, 1), {530, -20}, {61, 0, 3, 2}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << row.from.x() << "," << row.from.y() << " to " << row.to.x() << ","
                                        << row.to.y());
        // A press inside a selection would move it.
        key(Qt::Key_Escape, {});
        drag(row.from, row.to);
        EXPECT_EQ(form->Selection(), row.selected);
        // The readout follows the pointer as ever, off the map too.
        EXPECT_EQ(form->Label1->text(), CellReadout(CellAt(row.to.x(), row.to.y())));
    }
    // Selecting changes nothing of the track and is no step.
    EXPECT_EQ(form->TrackMap, before.map);
    // Compared inside EXPECT_TRUE, so a failure says only that the pictures differ.
    EXPECT_TRUE(form->MapPicture == before.picture);
    EXPECT_EQ(steps(), loaded);
}

TEST_F(SelectWindow, TheFrameShowsOverTheMapAndTheOverlayInColoursNoTileHasInEitherView)
{
    selectMode(true);
    dragCells({4, 2}, {9, 6});
    // Cells are 8 pixels square, so the selection of 6 x 5 cells from (4, 2) starts at pixel (32,
    // 16) and is 48 x 40 pixels.
    const QRect frame = CellPixels(QRect(4, 2, 6, 5));
    // The overlay's first car box covers the frame's corner.
    form->SEx_1->setValue(4);
    form->SEy_1->setValue(2);
    clickWidget(form->CB_show);
    ASSERT_TRUE(form->Image_element->isVisible());

    // Both sheets are searched for the frame's colours at the end. If a tile held one of them,
    // IsFrame could take a map pixel for the frame and the checks here would prove nothing.
    const QImage calculatorSheet = CalculatorSheet(form->TileSheet);
    for (const bool calculator : {false, true}) {
        SCOPED_TRACE(calculator ? "calculator view" : "colour view");
        // The box is clicked only when its state differs, so each pass gets its view whichever one
        // was shown at the start.
        if (form->CB_calculator->isChecked() != calculator)
            clickWidget(form->CB_calculator);
        const QImage shot = screen();
        // Two pixels deep all round, dashed in the two colours.
        int colours[2] = {0, 0};
        for (int x = frame.left(); x <= frame.right(); ++x)
            for (int y : {frame.top(), frame.top() + 1, frame.bottom() - 1, frame.bottom()}) {
                ASSERT_TRUE(IsFrame(shot.pixel(x, y))) << x << "," << y;
                // The comparison serves as the index: [1] counts pixels of FrameColour and [0]
                // those of the other colour. Both must be above zero, which a frame in one solid
                // colour would fail.
                ++colours[(shot.pixel(x, y) | 0xff000000) == MapMarks::FrameColour];
            }
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x : {frame.left(), frame.left() + 1, frame.right() - 1, frame.right()})
                ASSERT_TRUE(IsFrame(shot.pixel(x, y))) << x << "," << y;
        EXPECT_GT(colours[0], 0);
        EXPECT_GT(colours[1], 0);
        // Inside and outside the frame, the map as it is.
        const QImage &map = calculator ? form->CalculatorPicture : form->MapPicture;
        // Three pixels in and five down lies just inside the two-pixel frame, so a third pixel of
        // depth on the left would show here. The next line does the same one pixel outside the
        // right edge.
        EXPECT_EQ(shot.pixel(frame.left() + 3, frame.top() + 5), map.pixel(frame.left() + 3, frame.top() + 5));
        EXPECT_FALSE(IsFrame(shot.pixel(frame.right() + 1, frame.top())));
    }
    // Neither colour is one a tile shows in either view.
    for (const QImage *sheet : {static_cast<const QImage *>(&form->TileSheet), &calculatorSheet})
        for (int y = 0; y < sheet->height(); ++y)
            for (int x = 0; x < sheet->width(); ++x)
                ASSERT_FALSE(IsFrame(sheet->pixel(x, y))) << x << "," << y;
}

// Three ways of changing the selection without a drag, none of which may add a step. The
// comparison of the whole screen after Esc catches a frame that is cleared from the state but not
// repainted away.
TEST_F(SelectWindow, CtrlAEscAndUncheckingSelectAllTheMapAndClearTheSelection)
{
    selectMode(true);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->Selection(), QRect(0, 0, 64, 32));
    EXPECT_TRUE(IsFrame(screen().pixel(0, 0)));
    key(Qt::Key_Escape, {});
    EXPECT_TRUE(form->Selection().isEmpty());
    EXPECT_TRUE(screen() == form->MapPicture.convertToFormat(QImage::Format_RGB32)) << "no frame left";

    // Esc in the middle of a selecting drag: the rest of the drag selects nothing.
    pressAt(Qt::LeftButton, shownCell(5, 5));
    move(shownCell(8, 8));
    key(Qt::Key_Escape, {});
    // The button is still down after Esc, so these moves and the release belong to a cancelled
    // drag. They must not start a new selection from where the pointer is.
    move(shownCell(9, 9));
    releaseAt(Qt::LeftButton, shownCell(9, 9));
    EXPECT_TRUE(form->Selection().isEmpty());

    dragCells({1, 1}, {2, 2});
    selectMode(false);
    EXPECT_TRUE(form->Selection().isEmpty());
    EXPECT_EQ(steps(), loaded);
}

// The tiles are chosen before select is checked, so a later change of PrimaryTile could come only
// from the clicks below. `before` is taken with the selection already made, and its frame
// therefore has to survive as well. Only the readout moves on, to the last cell clicked.
TEST_F(SelectWindow, WhileSelectIsCheckedTheRightButtonCtrlAndShiftDoNothing)
{
    choose(Qt::LeftButton, 3, 3);
    choose(Qt::RightButton, 5, 5);
    selectMode(true);
    dragCells({1, 1}, {2, 2});
    const Shown before = shown();
    clickCell(Qt::RightButton, 10, 10);
    clickCell(Qt::LeftButton, 11, 10, Qt::ControlModifier);
    clickCell(Qt::LeftButton, 12, 10, Qt::ShiftModifier);
    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(form->PrimaryTile, SheetTile::at(3, 3)) << "no tile picked";
    EXPECT_EQ(form->Selection(), QRect(1, 1, 2, 2));
    EXPECT_EQ(form->Label1->text(), "12,10");
    EXPECT_EQ(steps(), loaded);
}

// The selection of 5 x 2 cells from (3, 4) must come out the same in three forms: codes in the
// program's own format, text with three digits a code and a line break after each row, and a PNG
// of 40 x 16 pixels cut from (24, 32).
TEST_F(SelectWindow, CopyPutsTheCellsTheirPictureAndTheirTextOnTheClipboard)
{
    selectMode(true);
    dragCells({3, 4}, {7, 5});
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = clipboard()->mimeData();
    ASSERT_TRUE(data);

    const CellBlock expected = codesOf({3, 4, 5, 2});
    EXPECT_EQ(CellsFromBytes(data->data(CellsMimeType)), expected);
    QString text;
    for (int row = 4; row <= 5; ++row) {
        for (int column = 3; column <= 7; ++column)
            text += QString::number(Pattern(column, row)).rightJustified(3, u'0');
        text += u'\n';
    }
    EXPECT_EQ(data->text(), text);
    // Fixed digits check what the loop above cannot, since it builds the expected text by the same
    // rule: Pattern gives 32 and 33 for the first two cells, padded to three places.
    EXPECT_EQ(text.left(6).toStdString(), "032033") << "the codes as the track file writes them";

    QByteArray png = data->data(PngMimeType);
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(40, 16));
    EXPECT_TRUE(picture == form->MapPicture.copy(24, 32, 40, 16));
    // In colour, in the calculator view too.
    clickWidget(form->CB_calculator);
    // Copied again after the change of view. The picture must equal the first one, so it has to be
    // taken from the colour map and not from what is on screen.
    key(Qt::Key_C, Qt::ControlModifier);
    png = clipboard()->mimeData()->data(PngMimeType);
    QBuffer again(&png);
    EXPECT_TRUE(QImageReader(&again, "png").read().convertToFormat(QImage::Format_RGB32) == picture);
    EXPECT_EQ(steps(), loaded);
}

// The clipboard must outlive a change of track. Code 5 fills the map that is saved to the slot,
// Pattern is put back, and the load then brings the 5 again, which shows that the paste lands on
// the loaded track and not on the one copied from.
TEST_F(SelectWindow, ABlockCopiedIsPastedIntoAnotherSlotsTrackAfterLoad)
{
    selectMode(true);
    dragCells({0, 0}, {2, 1});
    key(Qt::Key_C, Qt::ControlModifier);
    const CellBlock copied = codesOf({0, 0, 3, 2});

    // Another slot's track, saved blank and loaded.
    loadCodes([](int, int) { return 5; });
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK7"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    loadCodes(Pattern);
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    ASSERT_EQ(form->TrackMap.read(0, 0), 5);
    // Counted after the load, so that the difference of one below is the paste alone.
    const int before = steps();

    move(inCell(20, 10));
    key(Qt::Key_V, Qt::ControlModifier);
    // A paste has two stages: the key makes the block float at the pointer, and a left click lays
    // it down. Until that click neither the map nor the history may change.
    ASSERT_TRUE(form->Floating());
    move(inCell(30, 12));
    EXPECT_EQ(form->TrackMap.read(30, 12), 5) << "floating changes nothing";
    clickCell(Qt::LeftButton, 30, 12);
    EXPECT_FALSE(form->Floating());
    EXPECT_EQ(codesOf({30, 12, 3, 2}), copied);
    // The block covers columns 30 to 32 and rows 12 to 13. These two cells lie just left and just
    // right of it and must keep their 5.
    EXPECT_EQ(form->TrackMap.read(29, 12), 5);
    EXPECT_EQ(form->TrackMap.read(33, 13), 5);
    EXPECT_EQ(form->Selection(), QRect(30, 12, 3, 2));
    EXPECT_EQ(steps(), before + 1);
    QImage expected = form->MapPicture.copy();
    EXPECT_TRUE(form->MapPicture == rendered(form->TrackMap));
    undo();
    EXPECT_EQ(form->TrackMap.read(30, 12), 5);
}

TEST_F(SelectWindow, CutAndDeleteClearTheCellsInOneStepEachThatUndoAndRedoTakeBackAndRedo)
{
    selectMode(true);
    const Shown loadedMap = shown();
    dragCells({5, 5}, {8, 7});
    const CellBlock block = codesOf({5, 5, 4, 3});
    // Goes over the whole map, so a cell cleared outside the block is found as well as one left
    // inside it. A failed ASSERT leaves only this lambda; the test itself goes on to its next
    // line.
    const auto expectCleared = [&](const QRect &cells) {
        for (int row = 0; row < TrackMap::Rows; ++row)
            for (int column = 0; column < TrackMap::Columns; ++column)
                ASSERT_EQ(form->TrackMap.read(column, row), cells.contains(column, row) ? 0 : Pattern(column, row));
        EXPECT_TRUE(form->MapPicture == rendered(form->TrackMap));
    };

    key(Qt::Key_X, Qt::ControlModifier);
    expectCleared({5, 5, 4, 3});
    EXPECT_EQ(CellsFromBytes(clipboard()->mimeData()->data(CellsMimeType)), block);
    EXPECT_EQ(steps(), loaded + 1);
    EXPECT_EQ(form->History->stack()->undoText(), "Cut");
    undo();
    EXPECT_TRUE(shown().map == loadedMap.map);
    EXPECT_TRUE(shown().picture == loadedMap.picture);
    redo();
    expectCleared({5, 5, 4, 3});
    // The cut is taken back once more and left undone, so the delete that follows is pushed over a
    // step that could still be redone. The history then drops that step, and the count is loaded +
    // 1 rather than loaded + 2.
    undo();

    dragCells({40, 20}, {41, 30});
    key(Qt::Key_Delete, {});
    expectCleared({40, 20, 2, 11});
    EXPECT_EQ(steps(), loaded + 1) << "the undone cut is gone";
    EXPECT_EQ(form->History->stack()->undoText(), "Delete");
    EXPECT_EQ(CellsFromBytes(clipboard()->mimeData()->data(CellsMimeType)), block) << "Delete copies nothing";
    undo();
    EXPECT_TRUE(shown().map == loadedMap.map);
    redo();
    expectCleared({40, 20, 2, 11});
}

// Select stays unchecked throughout, so pasting does not depend on it. The nine codes 1 to 9 are
// all different and run row by row, which makes visible not only how many cells were kept at an
// edge but which ones.
TEST_F(SelectWindow, APasteAtTheEdgesKeepsTheCellsOnTheMapAndEscOrTheRightButtonDropIt)
{
    clipboard()->setText(QStringLiteral("001002003\n004005006\n007008009\n"));
    const Shown before = shown();

    // Dropped by Esc, then by the right button: nothing changes.
    move(inCell(10, 10));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(form->Floating());
    EXPECT_FALSE(screen() == before.screen) << "the block shows";
    key(Qt::Key_Escape, {});
    EXPECT_FALSE(form->Floating());
    // Shown includes the screen, so besides the map the floating block and its frame must be gone
    // without a trace.
    EXPECT_TRUE(shown() == before);
    key(Qt::Key_V, Qt::ControlModifier);
    clickCell(Qt::RightButton, 11, 11);
    EXPECT_FALSE(form->Floating());
    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(steps(), loaded);

    // Placed at the bottom-right corner: one cell of nine lies on the map.
    key(Qt::Key_V, Qt::ControlModifier);
    move(inCell(63, 31));
    // Floating, it shows as the cells will look, framed.
    const QImage shot = screen();
    // What code 1 looks like, taken from a map that holds nothing else, so the floating block is
    // compared with the normal drawing of a cell.
    const QImage tile = rendered([] {
                            ::TrackMap one;
                            one.write(0, 0, 1);
                            return one;
                        }())
                            .copy(0, 0, 8, 8);
    // The frame takes the outer two pixels of this lone visible cell, so only its inner 4 x 4
    // pixels, from (506, 250), can be compared.
    EXPECT_TRUE(shot.copy(63 * 8 + 2, 31 * 8 + 2, 4, 4) == tile.copy(2, 2, 4, 4));
    EXPECT_TRUE(IsFrame(shot.pixel(63 * 8, 31 * 8)));
    clickCell(Qt::LeftButton, 63, 31);
    ::TrackMap expected = before.map;
    expected.write(63, 31, 1);
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_EQ(form->Selection(), QRect(63, 31, 1, 1));
    EXPECT_EQ(steps(), loaded + 1);

    // Near the right edge: two columns of three on the map.
    key(Qt::Key_V, Qt::ControlModifier);
    // With its corner on column 62 the block loses its third column, codes 3, 6 and 9. The formula
    // below gives 1, 2 / 4, 5 / 7, 8, and the selection shrinks to the 2 x 3 cells that were laid.
    clickCell(Qt::LeftButton, 62, 0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            expected.write(62 + column, row, 1 + column + 3 * row);
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_EQ(form->Selection(), QRect(62, 0, 2, 3));
    // Placing ended the paste: the left button paints again.
    clickCell(Qt::LeftButton, 20, 20);
    // No tile was chosen, so the left button still paints code 0; a block left floating would have
    // put its 1 here.
    EXPECT_EQ(form->TrackMap.read(20, 20), 0);
}

TEST_F(SelectWindow, ADragFromInsideTheSelectionMovesItInOneStepAndEscPutsItBack)
{
    selectMode(true);
    dragCells({10, 10}, {12, 11});
    const CellBlock block = codesOf({10, 10, 3, 2});
    const Shown before = shown();

    // Esc in the middle of a drag: everything back.
    pressAt(Qt::LeftButton, shownCell(11, 10));
    move(shownCell(20, 15));
    key(Qt::Key_Escape, {});
    EXPECT_FALSE(form->Floating());
    move(shownCell(21, 15));
    releaseAt(Qt::LeftButton, shownCell(21, 15));
    EXPECT_EQ(form->TrackMap, before.map);
    EXPECT_EQ(form->Selection(), QRect(10, 10, 3, 2));
    EXPECT_EQ(steps(), loaded);

    // A move by (-1, +1), overlapping where it came from.
    pressAt(Qt::LeftButton, shownCell(11, 10));
    move(shownCell(10, 11));
    // While it is dragged the cells it left show code 0 and the map is as it was.
    EXPECT_EQ(form->TrackMap, before.map);
    const QImage blank = rendered(::TrackMap()).copy(0, 0, 8, 8);
    // Cell (12, 10) belonged to the block and is not covered by its new place, columns 9 to 11 and
    // rows 11 to 12, so its blank look can come only from the cells being lifted.
    EXPECT_TRUE(screen().copy(12 * 8, 10 * 8, 8, 8) == blank);
    releaseAt(Qt::LeftButton, shownCell(10, 11));

    ::TrackMap expected = before.map;
    // These four are the old cells the moved block does not cover. The other two, (10, 11) and
    // (11, 11), lie under it and get their new codes from the loop below. Clearing has to come
    // before writing, or an overlapping move would wipe part of itself.
    for (const QPoint at : {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10), QPoint(12, 11)})
        expected.write(at.x(), at.y(), 0);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            expected.write(9 + column, 11 + row, block.at(column, row));
    EXPECT_EQ(form->TrackMap, expected);
    EXPECT_TRUE(form->MapPicture == rendered(expected));
    EXPECT_EQ(form->Selection(), QRect(9, 11, 3, 2));
    EXPECT_EQ(steps(), loaded + 1);
    EXPECT_EQ(form->History->stack()->undoText(), "Move");
    undo();
    EXPECT_TRUE(shown().map == before.map);
    EXPECT_TRUE(form->MapPicture == before.picture);

    // Dragged past the left edge: the cells beyond it are dropped.
    key(Qt::Key_Escape, {});
    // Esc first drops the selection that undo left, so this drag selects rather than moves.
    // Dragging then to pixel x = -12, which is column -1, shifts the three cells by -2: the code
    // from column 1 falls off, those from 2 and 3 land on 0 and 1, and columns 2 and 3 are
    // cleared.
    dragCells({1, 1}, {3, 1});
    drag(inCell(1, 1), {-12, inCell(1, 1).y()}); // cell (-1, 1): one column over the edge
    ::TrackMap past = before.map;
    past.write(0, 1, Pattern(2, 1));
    past.write(1, 1, Pattern(3, 1));
    past.write(2, 1, 0);
    past.write(3, 1, 0);
    EXPECT_EQ(form->TrackMap, past);
    EXPECT_EQ(form->Selection(), QRect(0, 1, 2, 1));
}

// Codes are cut by width, three characters each, and not at blanks: the first line is " 17", "255"
// and "  0". Splitting it at blanks would give 17255 and 0.
TEST_F(SelectWindow, PlainTextWrittenElsewhereIsPasted)
{
    // As a text editor writes it: blanks for leading zeros, CR LF, no final break.
    clipboard()->setText(QStringLiteral(" 17255  0\r\n  1  2  3"));
    move(inCell(4, 4));
    key(Qt::Key_V, Qt::ControlModifier);
    clickCell(Qt::LeftButton, 4, 4);
    EXPECT_EQ(codesOf({4, 4, 3, 2}), (CellBlock{3, 2, {17, 255, 0, 1, 2, 3}}));
}

TEST_F(SelectWindow, AMalformedClipboardIsRefusedWithWhatIsWrongAndTheMapUntouched)
{
    // These helpers return a new object on each call because the clipboard takes ownership of the
    // data it is given; one object could not be set twice or deleted here.
    const auto ours = [](QByteArray bytes) {
        auto *data = new QMimeData;
        data->setData(CellsMimeType, bytes);
        return data;
    };
    const auto text = [](const QString &t) {
        auto *data = new QMimeData;
        data->setText(t);
        return data;
    };
    // Writes width and height and then the same code `codes` times, each as four bytes in the
    // machine's own order. The number of codes is separate from the size so that the two can
    // disagree: header(2, 2, 3) is 8 + 12 = 20 bytes, where 2 x 2 cells need 8 + 16 = 24.
    const auto header = [](qint32 width, qint32 height, int codes, qint32 code = 1) {
        QByteArray bytes;
        for (qint32 v : {width, height})
            bytes.append(reinterpret_cast<const char *>(&v), 4);
        for (int i = 0; i < codes; ++i)
            bytes.append(reinterpret_cast<const char *>(&code), 4);
        return bytes;
    };
    // Each row is meant to break one rule, so that its message is the one that shows. The block
    // that is too wide carries all its 65 codes, for instance; with fewer, the byte count would be
    // wrong as well.
    const struct {
        const char *name;
        std::function<QMimeData *()> data;
        QString message;
    } table[] = {
        {"a picture only",
         [] {
             auto *data = new QMimeData;
             data->setImageData(QImage(8, 8, QImage::Format_RGB32));
             return data;
         },
         "Le presse-papiers ne contient pas de bloc de cases."},
        {"nothing", [] { return new QMimeData; }, "Le presse-papiers ne contient pas de bloc de cases."},
        {"too few codes", [&] { return ours(header(2, 2, 3)); },
         "Bloc de cases incorrect : 20 octets au lieu de 24 pour 2 × 2 cases."},
        {"too many codes", [&] { return ours(header(1, 1, 2)); },
         "Bloc de cases incorrect : 16 octets au lieu de 12 pour 1 × 1 cases."},
        {"no header", [&] { return ours("abc"); },
         "Bloc de cases incorrect : 3 octets, trop peu pour une largeur et une hauteur."},
        {"too wide", [&] { return ours(header(65, 1, 65)); },
         "Bloc de cases incorrect : 65 × 1 cases, au plus 64 × 32."},
        {"negative size", [&] { return ours(header(-1, 4, 0)); }, "Bloc de cases incorrect : bloc vide (-1 × 4)"},
        {"a code over 255", [&] { return ours(header(1, 1, 1, 256)); },
         "Bloc de cases incorrect : le code 256 n'est pas dans 0…255 (ligne 1, case 1)"},
        {"a negative code", [&] { return ours(header(2, 1, 2, -3)); },
         "Bloc de cases incorrect : le code -3 n'est pas dans 0…255 (ligne 1, case 1)"},
        {"text: ragged rows", [&] { return text("001002\n003\n"); },
         "Bloc de cases incorrect : la ligne 2 compte 3 caractères, la ligne 1 6."},
        {"text: not three a code", [&] { return text("hello"); },
         "Bloc de cases incorrect : la ligne 1 compte 5 caractères, pas un multiple de 3."},
        {"text: non-digits", [&] { return text("0010x2\n"); },
         "Bloc de cases incorrect : « 0x2 » n'est pas un code (ligne 1, case 2)"},
        {"text: a blank code", [&] { return text("001   \n"); },
         "Bloc de cases incorrect : «     » n'est pas un code (ligne 1, case 2)"},
        {"text: a code over 255", [&] { return text("300\n"); },
         "Bloc de cases incorrect : le code 300 n'est pas dans 0…255 (ligne 1, case 1)"},
        {"text: a minus code", [&] { return text("001 -5\n"); },
         "Bloc de cases incorrect : le code -5 n'est pas dans 0…255 (ligne 1, case 2)"},
        {"text: too tall", [&] { return text(QStringLiteral("000\n").repeated(33)); },
         "Bloc de cases incorrect : 1 × 33 cases, au plus 64 × 32."},
        {"text: empty", [&] { return text("\n"); }, "Bloc de cases incorrect : bloc vide."},
        {"text: huge", [&] { return text(QString(30 * 1024 * 1024, u'0')); },
         "Le presse-papiers est trop volumineux pour un bloc de cases (31457280 octets, au plus 65536)"},
    };
    const Shown before = shown();
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        clipboard()->setMimeData(row.data());
        // Emptied for each row, so exactly one box must come from this paste and the text checked
        // is not that of an earlier row.
        boxes.clear();
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(), row.message.toStdString());
        EXPECT_FALSE(form->Floating());
        // If a refused paste had left a block behind, this click would lay it down. It is an
        // ordinary painting click instead, and the comparison after the loop accounts for it.
        clickCell(Qt::LeftButton, 3, 3);
        EXPECT_FALSE(form->Floating());
        clickCell(Qt::RightButton, 3, 3);
    }
    // The clicks after each refusal painted tile 0 onto (3, 3): nothing else changed.
    ::TrackMap expected = before.map;
    expected.write(3, 3, 0);
    EXPECT_EQ(form->TrackMap, expected);
}

// The same keys go to the field or to the map depending on the check box and on where the focus
// is. Checked, the map has them even while a text field holds the focus; unchecked, it has them
// only when the focus is outside a text field.
TEST_F(SelectWindow, UncheckedTheKeysKeepTheirMeaningInATextFieldChecked_TheyActOnTheMap)
{
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->setText("Oval");
    // Unchecked, in the field: the field's select all and copy.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->selectedText(), "Oval");
    EXPECT_TRUE(form->Selection().isEmpty());
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard()->text(), "Oval");
    // Text alone could also come from a copy of cells. The missing cell format shows that the
    // field did the copying.
    EXPECT_FALSE(clipboard()->mimeData()->hasFormat(CellsMimeType));

    // Checked, the map's, the focus staying in the field.
    clickWidget(form->CB_select);
    ASSERT_TRUE(form->Edit_name->hasFocus());
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->Selection(), QRect(0, 0, 64, 32));
    // Without Esc the whole map would stay selected, and the drag below would move it instead of
    // selecting 2 x 2 cells.
    key(Qt::Key_Escape, {});
    dragCells({2, 2}, {3, 3});
    ASSERT_TRUE(focusOn(form->SEx_2));
    key(Qt::Key_Delete, {});
    EXPECT_EQ(form->TrackMap.read(2, 2), 0);
    EXPECT_EQ(form->SEx_2->text(), "0") << "the field's text is left";
    ASSERT_TRUE(focusOn(form->Edit_name));
    key(Qt::Key_C, Qt::ControlModifier);
    // The four zeros are the cells just deleted, so the copy came from the map although the name
    // field has the focus, and it reads the map as it is now.
    EXPECT_EQ(CellsFromBytes(clipboard()->mimeData()->data(CellsMimeType)), (CellBlock{2, 2, {0, 0, 0, 0}}));
    EXPECT_EQ(form->Edit_name->text(), "Oval");

    // Unchecked, with the focus where no text is, the map's again.
    clickWidget(form->CB_select);
    ASSERT_TRUE(focusOn(form->ComboBox_filename));
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->Selection(), QRect(0, 0, 64, 32));
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->TrackMap, ::TrackMap());
}

// The export leaves RecordCount other than zero, and while it stands the keys and drags that would
// change the track do nothing. Selecting and copying go on, as they only read it.
TEST_F(SelectWindow, AfterAnExportPasteCutDeleteAndMoveWaitForAPressOnThePalette)
{
    selectMode(true);
    dragCells({1, 1}, {2, 2});
    key(Qt::Key_C, Qt::ControlModifier);
    WindowMouse::Click(form->Button3, form->Button3->rect().center());
    // Makes sure that the export took place; otherwise the refusals below would not be tested at
    // all.
    ASSERT_NE(form->RecordCount, 0);
    const Shown before = shown();
    const int stepsBefore = steps();

    key(Qt::Key_X, Qt::ControlModifier);
    key(Qt::Key_Delete, {});
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(form->Floating());
    dragCells({1, 1}, {5, 5}); // from inside: a new selection, no move
    // The drag starts inside the old 2 x 2 selection, which would normally move it. As moving is
    // held back, it selects anew from (1, 1) to (5, 5).
    EXPECT_EQ(form->Selection(), QRect(1, 1, 5, 5));
    EXPECT_TRUE(shown().map == before.map);
    EXPECT_EQ(steps(), stepsBefore);
    // Copying changes nothing, so it goes on.
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(CellsFromBytes(clipboard()->mimeData()->data(CellsMimeType)), codesOf({1, 1, 5, 5}));

    choose(Qt::LeftButton, 1, 0);
    key(Qt::Key_Delete, {});
    // After the press on the palette the delete works again and clears the 25 selected cells,
    // while the painting click below still leaves its cell with the code of Pattern. The palette
    // press thus frees the block commands only.
    EXPECT_EQ(codesOf({1, 1, 5, 5}), (CellBlock{5, 5, std::vector<int32_t>(25, 0)}));
    // Painting itself stays stopped.
    selectMode(false);
    clickCell(Qt::LeftButton, 30, 30);
    EXPECT_EQ(form->TrackMap.read(30, 30), Pattern(30, 30));
}

// The paste has to reach both the map and its picture while the timer is running. Only the two
// pasted cells are compared, pixels (320, 160) to (335, 167), and not the rest of the picture.
TEST_F(SelectWindow, DuringATestDriveAPasteIsPlacedAsPaintingIs)
{
    clipboard()->setText(QStringLiteral("017017\n"));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(form->Timer_mov_car->isActive());
    move(inCell(40, 20));
    key(Qt::Key_V, Qt::ControlModifier);
    clickCell(Qt::LeftButton, 40, 20);
    EXPECT_EQ(form->TrackMap.read(40, 20), 17);
    EXPECT_EQ(form->TrackMap.read(41, 20), 17);
    EXPECT_TRUE(form->MapPicture.copy(320, 160, 16, 8) == rendered(form->TrackMap).copy(320, 160, 16, 8));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
}
