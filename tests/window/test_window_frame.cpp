// The slot list's open list and the window's title bar buttons.
#include "FormFixture.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace {

using WindowFrameTest = FormFixture;

// The rows of the open list that the popup shows whole, first to last.
std::pair<int, int> VisibleRows(QAbstractItemView *view)
{
    // The viewport leaves out the popup's frame and scroll bar, and visualRect() uses the same
    // coordinates.
    const QRect area = view->viewport()->rect();
    // -1 means no row found yet, and it is returned for both ends if no row fits whole.
    int first = -1, last = -1;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        // contains() needs the whole rectangle inside, so a row cut off at the top or bottom edge
        // is not counted.
        if (area.contains(r)) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    return {first, last};
}

} // namespace

TEST_F(WindowFrameTest, TheOpenSlotListShowsTwentyEntriesAndScrollsToTheRest)
{
    ChoiceList *slotList = form->ComboBox_filename;
    // The list has 36 entries, rows 0 to 35. Twenty rows from the top are 0 to 19, and twenty
    // ending at the last are 16 to 35.
    const struct {
        const char *selected;
        int first, last;
    } table[] = {
        {"VLTRACK0", 0, 19},
        {"VLTRACKZ", 16, 35}, // the selected entry is shown, at the bottom
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.selected);
        slotList->selectByProgram(slotList->findText(row.selected));
        slotList->showPopup();
        QAbstractItemView *view = slotList->view();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 2000));
        // Lets pending layout and scrolling events run before any row is measured.
        QCoreApplication::processEvents();

        EXPECT_EQ(VisibleRows(view), std::make_pair(row.first, row.last));
        // Row 0 may be scrolled out of view, but its rectangle still has the right height.
        const int rowHeight = view->visualRect(view->model()->index(0, 0)).height();
        // The limit of 21 rows leaves less than one row's height for the popup's frame.
        EXPECT_LT(view->window()->height(), 21 * rowHeight) << "the popup is no taller than 20 entries";
        EXPECT_GT(view->verticalScrollBar()->maximum(), 0) << "the other entries are reached by scrolling";
        EXPECT_EQ(view->currentIndex().row(), slotList->currentIndex());

        slotList->hidePopup();
        // Waits for the popup to go, or the next round's wait for a visible view could be met by
        // this one still closing.
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }, 2000));
    }
}

TEST_F(WindowFrameTest, TheTitleBarAsksForEveryButtonAndMaximisingMovesNoControl)
{
    const Qt::WindowFlags flags = form->windowFlags();
    // The mask keeps just the window type bits, so the hints tested below do not disturb this
    // comparison.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags.testFlag(hint)) << Qt::hex << hint;
    // Asked for explicitly, so a fixed-size window still gets its maximise
    // button where the window system allows it.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));

    std::vector<std::pair<QWidget *, QRect>> before;
    // Takes the form's direct children and, for group boxes, one level deeper. Geometry is
    // relative to the parent, so a control moved within its box would not show in the box's own
    // rectangle.
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        before.emplace_back(control, control->geometry());
        if (qobject_cast<QGroupBox *>(control))
            for (QWidget *inside : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                before.emplace_back(inside, inside->geometry());
    }
    // Keeps the comparisons below from passing on an empty or nearly empty list.
    ASSERT_GT(before.size(), 90u);
    // The rectangle is the map picture's place in the form. It catches a shifted drawing even
    // where the widget's geometry is unchanged.
    const QImage mapBefore = form->grab(QRect(16, 8, 512, 256)).toImage();

    form->showMaximized();
    // The window system may apply the new state later, so the test waits for it before measuring.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, 2000));
    QCoreApplication::processEvents();

    EXPECT_EQ(form->minimumSize(), QSize(809, 664)) << "dragging the border still resizes nothing";
    EXPECT_EQ(form->maximumSize(), QSize(809, 664));
    for (const auto &[control, geometry] : before)
        EXPECT_EQ(control->geometry(), geometry) << control->metaObject()->className();
    EXPECT_EQ(form->grab(QRect(16, 8, 512, 256)).toImage(), mapBefore) << "the map is drawn where it was";

    // The way back is checked as well, since restoring the window lays it out once more.
    form->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isMaximized(); }, 2000));
    for (const auto &[control, geometry] : before)
        EXPECT_EQ(control->geometry(), geometry) << control->metaObject()->className();
}
