// The window and its controls: places, sizes, captions, settings, tab order.
#include "FormFixture.h"

#include "window/MapMarks.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace {

using LayoutTest = FormFixture;

// Tries the widget kinds in turn and returns the text of the first that fits. A widget of none of
// these kinds gives a null string, which compares equal to "", so a table row with an empty
// caption passes for it.
QString CaptionOf(QWidget *w)
{
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return group->title();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    return {};
}

// A label's place: sized to its text in the window's font, one line high.
QRect LabelAt(QLabel *label, int left, int top)
{
    // The width is measured, not fixed, because the window may run in either of two font families.
    // The height of 13 is the line height that the first test demands of the window's font.
    return {left, top, QFontMetrics(label->font()).horizontalAdvance(label->text()), 13};
}

} // namespace

TEST_F(LayoutTest, WindowCaptionSizePositionAndFont)
{
    EXPECT_EQ(form->windowTitle(), "Vellomar Track Editor");
    EXPECT_EQ(form->size(), QSize(809, 664));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), QSize(809, 664)) << "not resizable";
    EXPECT_EQ(form->maximumSize(), QSize(809, 664)) << "not resizable";
    EXPECT_EQ(form->pos(), QPoint(84, 101));

    // QFontInfo tells which font was really matched, while QFont would merely repeat the request.
    // That is why two families are accepted here.
    const QFontInfo font(form->font());
    EXPECT_TRUE(font.family() == "MS Sans Serif" || font.family() == "DejaVu Sans") << font.family().toStdString();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(QFontMetrics(form->font()).height(), 13);
    EXPECT_EQ(form->SEx_3->font(), form->font()) << "every control but Memo1 uses the window's font";
    EXPECT_EQ(QFontInfo(form->Memo1()->font()).pixelSize(), 8);

    const QIcon icon = form->windowIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

TEST_F(LayoutTest, ControlsSitWhereTheyBelongWithTheirCaptions)
{
    // Geometry is relative to the parent widget. SEx_6 at (32, 8) is therefore measured from the
    // corner of its group GBC_6, not from the window, and fields in different groups can share the
    // same numbers.
    const struct {
        QWidget *control;
        QRect geometry;
        const char *caption;
    } table[] = {
        {form->Image2, {16, 8, 512, 256}, ""},
        {form->Image_element, {16, 8, 512, 256}, ""},
        {form->Image1, {536, 8, 256, 256}, ""},
        {form->Image3, {696, 424, 209, 225}, ""},
        {form->Label1, LabelAt(form->Label1, 0, 264), "Label1"},
        {form->CB_show, {256, 280, 97, 25}, "Show element"},
        {form->CheckBox1, {424, 280, 97, 17}, "Area"},
        {form->CB_calculator, {536, 280, 113, 17}, "Calculator view"},
        {form->CB_select, {660, 280, 80, 17}, "Select"},
        {form->GBC_1, {32, 280, 105, 89}, "Car1"},
        {form->GBC_4, {144, 376, 105, 89}, "Car4"},
        {form->GBC_8, {144, 568, 105, 89}, "Car8"},
        {form->SEx_5, {32, 16, 65, 22}, "0"},
        {form->SEx_6, {32, 8, 65, 22}, "0"},
        {form->SEy_6, {32, 48, 65, 22}, "0"},
        {form->Label18, LabelAt(form->Label18, 272, 360), "name"},
        {form->Edit_name, {304, 360, 377, 21}, "Edit_name"},
        {form->Label19, LabelAt(form->Label19, 272, 408), "Filename"},
        {form->ComboBox_filename, {320, 400, 97, 21}, ""},
        {form->Button5, {424, 400, 73, 25}, "Save"},
        {form->Button4, {504, 400, 73, 25}, "Load"},
        {form->Button3, {584, 400, 97, 25}, "Export -> .8xp"},
        {form->Button_send, {688, 400, 73, 25}, "Send"},
        {form->Label36, LabelAt(form->Label36, 448, 328), "starting direction"},
        {form->SE_dir, {536, 320, 49, 22}, "0"},
        {form->Image_dir, {592, 304, 51, 51}, ""},
        {form->GBchk_1, {256, 472, 209, 89}, "Checkpoint 1: Finish Lane"},
        {form->GroupBox1, {480, 472, 209, 89}, "Checkpoint 2"},
        {form->GroupBox2, {256, 568, 209, 89}, "Checkpoint 3"},
        {form->GroupBox3, {480, 568, 209, 89}, "Checkpoint 4 "},
        {form->SEk1x4, {32, 16, 65, 22}, "0"},
        {form->SEk1y4, {32, 48, 65, 22}, "0"},
        {form->SEk2x4, {128, 16, 65, 22}, "0"},
        {form->SEk2y4, {128, 48, 65, 22}, "0"},
        {form->SpeedButton1, {712, 456, 65, 33}, "test IA"},
        {form->Label37, LabelAt(form->Label37, 744, 496), "speed"},
        {form->ScrollBar1, {784, 352, 17, 273}, ""},
        {form->Button1, {599, 24, 144, 25}, "charger une image"},
        {form->Button2, {539, 264, 256, 25}, "transphormer l'image"},
        {form->Memo1(), {659, 304, 62, 41}, ""},
    };
    for (const auto &row : table) {
        // Names the row in a failure message. Rows with an empty caption can be told apart only by
        // the class name and the geometry printed.
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.control->geometry(), row.geometry) << row.control->metaObject()->className();
        // CaptionOf has no branch for spin fields, so their displayed number is compared here.
        if (auto *spin = qobject_cast<SpinField *>(row.control))
            EXPECT_EQ(spin->text(), row.caption);
        else
            EXPECT_EQ(CaptionOf(row.control), row.caption);
    }
    // Each label's text ends before the control it names begins.
    EXPECT_LE(form->Label18->geometry().right(), form->Edit_name->x());
    EXPECT_LE(form->Label19->geometry().right(), form->ComboBox_filename->x());
    // QRect::right() is left + width - 1. From 448 to 536 this label may thus be at most 89 pixels
    // wide, which depends on the font in use.
    EXPECT_LE(form->Label36->geometry().right(), form->SE_dir->x());
    for (QGroupBox *group : {form->GBchk_1, form->GroupBox3})
        for (QLabel *label : group->findChildren<QLabel *>()) {
            // The fields stand in two columns, at 32 and 128, and a label left of 64 is taken to
            // belong to the first. A label in the second column must start at 96 or later and end
            // before 128.
            const int fieldLeft = label->x() < 64 ? 32 : 128;
            EXPECT_LT(label->geometry().right(), fieldLeft) << label->text().toStdString();
            EXPECT_GE(label->x(), fieldLeft == 32 ? 0 : 96);
        }
    // The table compares positions within a parent but not the parent itself, so two samples pin
    // the parent down.
    EXPECT_EQ(form->SEx_6->parentWidget(), form->GBC_6);
    EXPECT_EQ(form->SEk2y4->parentWidget(), form->GroupBox3);
    // "Send" lies in the free space: no control shown beside it overlaps it.
    for (QWidget *other : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Direct children share the window's coordinates, so their rectangles can be compared.
        // Hidden ones must be left out: "Send" covers rows 400 to 424, and the hidden Image3
        // starts at row 424, which would count as an overlap.
        if (other != form->Button_send && other->isVisibleTo(form.get())) {
            EXPECT_FALSE(other->geometry().intersects(form->Button_send->geometry()))
                << other->metaObject()->className() << " " << CaptionOf(other).toStdString();
        }
    }
    // The overlay lies above the map picture, the selection's marks above both.
    EXPECT_GT(form->children().indexOf(form->Image_element), form->children().indexOf(form->Image2));
    // Qt stacks sibling widgets in the order of children(), so a higher index is drawn on top.
    EXPECT_GT(form->children().indexOf(form->Image_marks), form->children().indexOf(form->Image_element));
    EXPECT_EQ(form->Image_marks->geometry(), form->Image2->geometry());
    // Without focus by Tab or click, this box stays out of the tab order tested below.
    EXPECT_EQ(form->CB_select->focusPolicy(), Qt::NoFocus);
}

TEST_F(LayoutTest, HiddenControlsAndSettings)
{
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *hidden : {static_cast<QWidget *>(form->Image3), static_cast<QWidget *>(form->Button1),
                            static_cast<QWidget *>(form->Button2), static_cast<QWidget *>(form->Memo1()),
                            static_cast<QWidget *>(form->Image_element)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->metaObject()->className();
    // Children of a window that is not shown are never visible. These two checks prove that the
    // window is up, and so that the hidden controls above are hidden themselves.
    EXPECT_TRUE(form->Image2->isVisible());
    EXPECT_TRUE(form->Image_dir->isVisible());

    EXPECT_TRUE(form->Image1->stretch());
    EXPECT_FALSE(form->Image2->stretch());
    EXPECT_TRUE(form->Image_element->transparent());
    EXPECT_TRUE(form->Image_dir->transparent());

    // Ties the limits of each field to NumberRange under the same index.
    for (int i = 0; i < NumberCount; ++i) {
        const FieldRange range = NumberRange(i);
        EXPECT_EQ(form->NumberField(i)->minimum(), range.min) << i;
        EXPECT_EQ(form->NumberField(i)->maximum(), range.max) << i;
        EXPECT_EQ(form->NumberField(i)->singleStep(), range.step) << i;
    }
    // The loop above would not notice two fields of equal range being swapped, so a few indices
    // are tied to their controls. Checkpoints and cars count from 1 here: 3 gives SEk2x3 and 7
    // gives SEy_7.
    EXPECT_EQ(form->NumberField(HeadingIndex), form->SE_dir);
    EXPECT_EQ(form->NumberField(CheckpointXMaxIndex(3)), form->SEk2x3);
    EXPECT_EQ(form->NumberField(CarYIndex(7)), form->SEy_7);

    // Ten digits and 26 letters make 36 names: entry 10 is the first letter, A, and entry 35 is Z.
    EXPECT_EQ(form->ComboBox_filename->count(), 36);
    EXPECT_EQ(form->ComboBox_filename->itemText(0), "VLTRACK0");
    EXPECT_EQ(form->ComboBox_filename->itemText(10), "VLTRACKA");
    EXPECT_EQ(form->ComboBox_filename->itemText(35), "VLTRACKZ");
    EXPECT_EQ(form->ComboBox_filename->maxVisibleItems(), 20);
    EXPECT_FALSE(form->ComboBox_filename->isEditable());

    EXPECT_TRUE(form->SpeedButton1->isCheckable());
    EXPECT_EQ(form->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->ScrollBar1->orientation(), Qt::Vertical);
    EXPECT_EQ(form->ScrollBar1->minimum(), 1);
    EXPECT_EQ(form->ScrollBar1->maximum(), 100);
    EXPECT_EQ(form->ScrollBar1->singleStep(), 1);
    EXPECT_EQ(form->ScrollBar1->pageStep(), 1);
    EXPECT_EQ(form->Timer_mov_car->interval(), 1);
    // Qt's default coarse timers may drift by some percent; a precise one aims at millisecond
    // accuracy.
    EXPECT_EQ(form->Timer_mov_car->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(form->Memo1()->palette().color(QPalette::Base), QColor(0, 255, 255));
}

TEST_F(LayoutTest, TabWalksTheControlsInOrderAndSkipsHiddenOnes)
{
    // CB_show stands at both ends, so the walk must close into a ring after 42 presses of Tab.
    const std::vector<QWidget *> expected = {
        form->CB_show, form->Edit_name, form->ComboBox_filename,
        form->SEx_1, form->SEy_1, form->SEx_2, form->SEy_2, form->SEx_3, form->SEy_3, form->SEx_4, form->SEy_4,
        form->SEx_5, form->SEy_5, form->SEx_6, form->SEy_6, form->SEx_7, form->SEy_7, form->SEx_8, form->SEy_8,
        form->SEk1x1, form->SEk1y1, form->SEk2x1, form->SEk2y1, form->SEk1x2, form->SEk1y2, form->SEk2x2,
        form->SEk2y2, form->SEk1x3, form->SEk1y3, form->SEk2x3, form->SEk2y3, form->SEk1x4, form->SEk1y4,
        form->SEk2x4, form->SEk2y4, form->Button5, form->Button4, form->Button3, form->Button_send, form->CheckBox1, form->SE_dir,
        form->ScrollBar1, form->CB_show};
    ASSERT_TRUE(focusOn(form->CB_show));
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Stops at the first wrong step, since the following presses would start from the wrong
        // control.
        ASSERT_EQ(QApplication::focusWidget(), expected[i])
            << "after " << expected[i - 1]->metaObject()->className() << " #" << i - 1;
    }
}

TEST_F(LayoutTest, MemoMadeOnFirstUseStaysHiddenInItsTabPlace)
{
    QPlainTextEdit *memo = form->Memo1();
    EXPECT_EQ(form->Memo1(), memo) << "made once";
    // As a child of the window, the memo is deleted along with it.
    EXPECT_EQ(memo->parentWidget(), form.get());
    EXPECT_FALSE(memo->isVisible());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // In the focus chain right after the hidden buttons, then "Area".
    QWidget *next = form->Button2->nextInFocusChain();
    EXPECT_EQ(next, memo);
    // A text edit can bring inner widgets, such as its viewport, into the focus chain. The memo is
    // tested separately because isAncestorOf is false for the widget itself.
    while (next == memo || memo->isAncestorOf(next))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, form->CheckBox1);

    // Tab still skips it.
    ASSERT_TRUE(focusOn(form->Button_send));
    // The memo and Button2 come just before CheckBox1 in the chain, so one press has to jump over
    // them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->CheckBox1);
}
