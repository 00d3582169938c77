// Start-up: the state once the window is shown, the first activation, and
// activation not running again.
#include "FormFixture.h"

#include "track/TileSheet.h"

#include <QMessageBox>
#include <QTimer>

namespace {

using StartTest = FormFixture;

// Compares whole QRgb values, alpha included, so the caller passes 0xffffffff for white and an
// image in RGB32, where alpha reads as 0xff. The scan stops at the first pixel that differs.
bool AllPixels(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    // An image without pixels also ends here and passes, so a size check has to stand beside this
    // one.
    return true;
}

} // namespace

// Builds its own TForm1 instead of taking the fixture's, because the list has to be looked at
// before show() and before the first activation.
TEST(StartBeforeActivationTest, NoSlotIsSelectedUntilTheWindowIsFirstActive)
{
    TForm1 form;
    // Constructing the form is enough to point the global Form1 at it.
    EXPECT_EQ(Form1, &form);
    EXPECT_EQ(form.ComboBox_filename->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox_filename->currentText(), "");
    form.show();
    form.activateWindow();
    // Activation arrives through the event loop, so the test waits for it. The slot and the focus
    // checked below depend on it, hence ASSERT.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.ComboBox_filename->currentText(), "VLTRACK0");
    EXPECT_TRUE(form.ComboBox_filename->hasFocus());
}

TEST_F(StartTest, TheWindowShowsAnEmptyTrackAndRestingControls)
{
    EXPECT_TRUE(form->ComboBox_filename->hasFocus());
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
    EXPECT_EQ(form->Label1->text(), "Label1");
    EXPECT_EQ(form->Label1->height(), 13);
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
    for (int i = 0; i < NumberCount; ++i)
        EXPECT_EQ(form->NumberField(i)->text(), "0") << i;

    EXPECT_EQ(form->TrackMap, ::TrackMap{});
    // 64 columns by 32 rows of cells, each 8 pixels square.
    EXPECT_EQ(form->MapPicture.size(), QSize(512, 256));
    EXPECT_EQ(form->MapPicture.format(), QImage::Format_RGB32);
    EXPECT_TRUE(AllPixels(form->MapPicture, 0xffffffff));
    // grab() paints the widget itself, so this checks what the user sees and not just the stored
    // picture. The conversion gives each pixel the full alpha that AllPixels compares.
    EXPECT_TRUE(AllPixels(form->Image2->grab().toImage().convertToFormat(QImage::Format_RGB32), 0xffffffff))
        << "the map shows white on screen";

    // The palette: the sheet at double size, without marks.
    EXPECT_EQ(form->TileSheet.size(), QSize(128, 128));
    EXPECT_EQ(form->TileSheet.format(), QImage::Format_RGB32);
    // Compares addresses: Image3 has to show the form's own sheet, not a copy of it.
    EXPECT_EQ(form->Image3->picture(), &form->TileSheet);
    const QImage palette = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loop below reads 256 x 256 pixels, so a grab of another size must end the test here.
    ASSERT_EQ(palette.size(), QSize(256, 256));
    int differing = 0;
    // Halving the coordinates maps each 2 x 2 block on screen to one sheet pixel: (6,3) and (7,2)
    // both compare with (3,1). Counting the differences gives one failure instead of up to 65536.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            differing += palette.pixel(x, y) != form->TileSheet.pixel(x / 2, y / 2);
    EXPECT_EQ(differing, 0);

    EXPECT_TRUE(form->DialPicture.isNull()) << "the dial is blank until a field changes";
    EXPECT_TRUE(form->OverlayPicture.isNull());
    EXPECT_FALSE(form->Image_element->isVisible());
    EXPECT_FALSE(form->CB_show->isChecked());
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->SpeedButton1->isChecked());
    EXPECT_EQ(form->ScrollBar1->value(), 1);
    EXPECT_FALSE(form->Timer_mov_car->isActive());

    EXPECT_EQ(form->PrimaryTile, SheetTile{});
    EXPECT_EQ(form->SecondaryTile, SheetTile{});
    EXPECT_EQ(form->PaintButton, 2);
    EXPECT_EQ(form->RecordCount, 0);
    EXPECT_EQ(form->TestCar, TestCarState{});
    EXPECT_EQ(form->RandomState, 0u);
}

// Only the first activation may select VLTRACK0. If a later one did so again, the user's choice
// would be lost whenever the window came back to the front.
TEST_F(StartTest, AChosenSlotSurvivesAnotherWindowAndAnErrorBox)
{
    ASSERT_TRUE(focusOn(form->ComboBox_filename));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(form->ComboBox_filename, Qt::Key_Down);
    ASSERT_EQ(form->ComboBox_filename->currentText(), "VLTRACK5");

    QWidget other;
    other.setWindowTitle("another program");
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // Until the other window is really active the form has not lost its activation, and the return
    // below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK5");

    // A real message box takes the focus and gives it back.
    SetErrorBoxPresenter({});
    // Queued before the box opens, because ShowErrorBox does not return while the box is up. The
    // timer fires in the box's own event loop and accepts it; without it the test would hang.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    ShowErrorBox("boom");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK5");
}

TEST_F(StartTest, EveryTrackFieldAndShowElementRunTheSharedChangeHandler)
{
    // An out-of-range heading set quietly is folded by the next run of the
    // handler, whichever control raised it.
    auto arm = [&] {
        // Blocks the signals of SE_dir until the lambda returns, so the 300 stays in the field
        // until something else runs the handler.
        const QSignalBlocker quiet(form->SE_dir);
        form->SE_dir->setText("300");
    };
    arm();
    form->Edit_name->setText("new title");
    EXPECT_EQ(form->SE_dir->text(), "0") << "title";

    arm();
    ASSERT_TRUE(focusOn(form->ComboBox_filename));
    QTest::keyClick(form->ComboBox_filename, Qt::Key_Down);
    EXPECT_EQ(form->SE_dir->text(), "0") << "slot chosen by the user";

    arm();
    form->ComboBox_filename->selectByProgram(7);
    // Here the 300 left standing is the proof: had the handler run, the field would read 0.
    EXPECT_EQ(form->SE_dir->text(), "300") << "a slot selected by the program raises nothing";

    arm();
    QTest::mouseClick(form->CB_show, Qt::LeftButton);
    EXPECT_EQ(form->SE_dir->text(), "0") << "Show element";

    arm();
    form->SEk2y3->setValue(9);
    EXPECT_EQ(form->SE_dir->text(), "0") << "a checkpoint field";
}
