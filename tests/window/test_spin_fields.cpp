// The spin fields: reading and setting rules, focus loss, step buttons and
// arrow keys, the key filter, change events, and the heading wrap.
#include "FormFixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

using SpinFieldTest = FormFixture;

// The field belongs to the parent, which deletes it, so callers keep a plain pointer. Such a field
// has the range and step but not the form's change handler, so a heading made here is limited and
// does not wrap.
SpinField *FieldWith(FieldRange range, QWidget *parent)
{
    auto *field = new SpinField(parent);
    field->setRange(range.min, range.max);
    field->setSingleStep(range.step);
    return field;
}

// Presses the up or down button of a field with the mouse.
void ClickStepButton(SpinField *field, QStyle::SubControl button)
{
    // Asks the style where the button lies in a field of this size, so the click does not depend
    // on fixed pixel positions or on one particular style.
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.rect = field->rect();
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    const QRect rect = field->style()->subControlRect(QStyle::CC_SpinBox, &option, button, field);
    // An empty rectangle means that the style gave no place for the button, and its centre would
    // be a meaningless point to click.
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(field, Qt::LeftButton, {}, rect.center());
}

// Selecting everything first makes the first key replace the old text instead of adding to it.
void SelectAllAndType(SpinField *field, const QString &keys)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, keys);
}

} // namespace

TEST_F(SpinFieldTest, SettingLimitsAndReadingConvertsWithoutLimiting)
{
    QWidget parent;
    SpinField *position = FieldWith(PositionRange, &parent);
    SpinField *heading = FieldWith(HeadingRange, &parent);

    // The position range runs from 0 to 64 and the heading range from -1 to 256. The value 2^40
    // has to be limited before it is narrowed to 32 bits: its low 32 bits are all zero, so
    // narrowing first would show 0.
    const struct {
        int64_t set;
        const char *positionShows;
        const char *headingShows;
    } sets[] = {{100, "64", "100"}, {-5, "0", "-1"}, {300, "64", "256"}, {64, "64", "64"}, {0, "0", "0"},
                {int64_t(1) << 40, "64", "256"}};
    for (const auto &row : sets) {
        position->setValue(row.set);
        heading->setValue(row.set);
        EXPECT_EQ(position->text(), row.positionShows) << row.set;
        EXPECT_EQ(heading->text(), row.headingShows) << row.set;
    }

    // Text that is no integer reads as the field's minimum, 0 or -1. A leading blank or sign is
    // accepted but a trailing blank is not, and a dollar sign starts a hexadecimal number: $10 is
    // 16. Reading 100 from the position field shows that value() does not limit.
    const struct {
        const char *text;
        int32_t position;
        int32_t heading;
    } reads[] = {{"abc", 0, -1}, {"", 0, -1}, {"12 ", 0, -1}, {" 12", 12, 12}, {"+7", 7, 7},
                 {"100", 100, 100}, {"-3", -3, -3}, {"$10", 16, 16}, {"-", 0, -1}, {"1.5", 0, -1}};
    for (const auto &row : reads) {
        position->setText(row.text);
        heading->setText(row.text);
        EXPECT_EQ(position->value(), row.position) << row.text;
        EXPECT_EQ(heading->value(), row.heading) << row.text;
        EXPECT_EQ(position->text(), row.text) << "reading never changes the text";
    }
}

TEST_F(SpinFieldTest, ATypedValueOutsideTheRangeHoldsUntilTheFocusLeaves)
{
    ASSERT_TRUE(focusOn(form->SEx_1));
    SelectAllAndType(form->SEx_1, "100");
    EXPECT_EQ(form->SEx_1->text(), "100");
    EXPECT_EQ(form->SEx_1->value(), 100);

    // Leaving the field applies the limit that typing and reading left out, so 100 becomes 64.
    QTest::keyClick(form->SEx_1, Qt::Key_Tab);
    EXPECT_TRUE(form->SEy_1->hasFocus());
    EXPECT_EQ(form->SEx_1->text(), "64");

    // Text that is no integer reads as the minimum and stays as typed.
    ASSERT_TRUE(focusOn(form->SEx_2));
    SelectAllAndType(form->SEx_2, "+-");
    QTest::keyClick(form->SEx_2, Qt::Key_Tab);
    EXPECT_EQ(form->SEx_2->text(), "+-");
    EXPECT_EQ(form->SEx_2->value(), 0);
}

TEST_F(SpinFieldTest, StepButtonsAndArrowKeysStepFromTheReadValue)
{
    ASSERT_TRUE(focusOn(form->SEx_1));
    QTest::keyClick(form->SEx_1, Qt::Key_Up);
    QTest::keyClick(form->SEx_1, Qt::Key_Up);
    EXPECT_EQ(form->SEx_1->text(), "2");
    QTest::keyClick(form->SEx_1, Qt::Key_Down);
    EXPECT_EQ(form->SEx_1->text(), "1");

    form->SEx_1->setText("abc");
    ClickStepButton(form->SEx_1, QStyle::SC_SpinBoxUp);
    EXPECT_EQ(form->SEx_1->text(), "1") << "abc reads as 0, one step up";
    // The step starts from the value as read, not as limited: 90 goes down to 89, which is then
    // limited to 64. Limiting first would have given 63.
    form->SEx_1->setText("90");
    ClickStepButton(form->SEx_1, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(form->SEx_1->text(), "64") << "89 limited";
    ClickStepButton(form->SEx_1, QStyle::SC_SpinBoxUp);
    EXPECT_EQ(form->SEx_1->text(), "64");
    form->SEx_1->setValue(0);
    ClickStepButton(form->SEx_1, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(form->SEx_1->text(), "0");
}

TEST_F(SpinFieldTest, TheHeadingStepsRoundTheCircle)
{
    // 0, 16, ... 240, and one more step up wraps to 0; down from 0 gives 240.
    for (int expected = 16; expected <= 240; expected += 16) {
        ClickStepButton(form->SE_dir, QStyle::SC_SpinBoxUp);
        ASSERT_EQ(form->SE_dir->text(), QString::number(expected));
    }
    ClickStepButton(form->SE_dir, QStyle::SC_SpinBoxUp);
    EXPECT_EQ(form->SE_dir->text(), "0");
    ClickStepButton(form->SE_dir, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(form->SE_dir->text(), "240");

    ASSERT_TRUE(focusOn(form->SE_dir));
    QTest::keyClick(form->SE_dir, Qt::Key_Up);
    EXPECT_EQ(form->SE_dir->text(), "0");
    QTest::keyClick(form->SE_dir, Qt::Key_Down);
    EXPECT_EQ(form->SE_dir->text(), "240");
}

TEST_F(SpinFieldTest, TypedHeadingsWrapAtOnce)
{
    ASSERT_TRUE(focusOn(form->SE_dir));
    // Values above 250 turn into 0 and values below 0 into 240; 250 itself stays. A lone minus
    // sign reads as the minimum -1 and so becomes 240 as well.
    const struct {
        const char *typed;
        const char *shows;
    } table[] = {{"251", "0"}, {"300", "0"}, {"250", "250"}, {"100", "100"}, {"-", "240"}};
    for (const auto &row : table) {
        SelectAllAndType(form->SE_dir, row.typed);
        EXPECT_EQ(form->SE_dir->text(), row.shows) << row.typed;
    }
    form->SE_dir->setText("33");
    QTest::keyClick(form->SE_dir, Qt::Key_End);
    // The first Backspace leaves "3", a valid heading; the second empties the field and sets off
    // the wrap.
    QTest::keyClick(form->SE_dir, Qt::Key_Backspace);
    QTest::keyClick(form->SE_dir, Qt::Key_Backspace);
    EXPECT_EQ(form->SE_dir->text(), "240") << "an empty heading reads as -1";
}

TEST_F(SpinFieldTest, TheKeyFilterBeepsAtRefusedKeysAndPasteIsUnfiltered)
{
    ASSERT_TRUE(focusOn(form->SEx_3));
    form->SEx_3->setText("");
    // The accepted separator is taken from the locale, so the test does not depend on whether that
    // is a point or a comma.
    const QString separator = QLocale().decimalPoint();
    QTest::keyClicks(form->SEx_3, "1a+ -" + separator + "x2");
    EXPECT_EQ(form->SEx_3->text(), "1+-" + separator + "2");
    EXPECT_EQ(beeps, 3) << "a, blank and x";

    // Enter counts as a refused character and beeps, unlike Backspace below, which edits the text
    // in silence.
    QTest::keyClick(form->SEx_3, Qt::Key_Return);
    EXPECT_EQ(beeps, 4) << "Enter is refused";
    QTest::keyClick(form->SEx_3, Qt::Key_Backspace);
    EXPECT_EQ(form->SEx_3->text(), "1+-" + separator);
    EXPECT_EQ(beeps, 4) << "control keys pass";

    QGuiApplication::clipboard()->setText("x y");
    form->SEx_3->setText("");
    // Pasted text does not pass through the key filter: the letters arrive without a beep, and the
    // field then reads as its minimum.
    QTest::keyClick(form->SEx_3, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->SEx_3->text(), "x y");
    EXPECT_EQ(form->SEx_3->value(), 0);
    EXPECT_EQ(beeps, 4);
}

TEST_F(SpinFieldTest, EveryChangeOfTheTextRaisesOneEventAndTheSameTextNone)
{
    QSignalSpy changes(form->SEy_2, &SpinField::changed);
    form->SEy_2->setValue(7);
    form->SEy_2->setValue(7);
    EXPECT_EQ(changes.count(), 1);
    // The limit applies before the comparison: 100 shows as 64 and is one change, and setting 64
    // afterwards changes nothing.
    form->SEy_2->setValue(100);
    form->SEy_2->setValue(64);
    EXPECT_EQ(changes.count(), 2) << "64 shown already";
    QTest::keyClicks(form->SEy_2, "1");
    EXPECT_EQ(changes.count(), 3);
    // Typing 1 after 64 made the text "641", so setting the same text must not raise another
    // event.
    form->SEy_2->setText("641");
    EXPECT_EQ(changes.count(), 3);

    // Each change runs the shared change handler: the heading wrap sees it.
    form->SE_dir->setText("999");
    // The text is already wrapped when setText returns, so the handler runs within the call and
    // not later from the event loop.
    EXPECT_EQ(form->SE_dir->text(), "0");
}
