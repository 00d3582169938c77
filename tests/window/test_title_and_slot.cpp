// The title field's typing limit and character filter, and the slot list's
// change events.
#include "FormFixture.h"

#include <QClipboard>
#include <QSignalSpy>

namespace {

using TitleAndSlotTest = FormFixture;

const QString Thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");

// Types one character that has no key of its own on the keyboard.
void TypeCharacter(QWidget *widget, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST_F(TitleAndSlotTest, TypingStopsAtTwentyOneCharactersButSetTextIsTakenWhole)
{
    TitleField *title = form->Edit_name;
    ASSERT_TRUE(focusOn(title));
    title->clear();
    QTest::keyClicks(title, Thirty);
    EXPECT_EQ(title->text(), Thirty.left(21));
    EXPECT_EQ(beeps, 9);

    // Typing over a selection replaces it within the limit.
    title->setSelection(0, 3);
    QTest::keyClicks(title, "XY");
    EXPECT_EQ(title->text(), "XY" + Thirty.mid(3, 18));

    // A title set by the program (a loaded track) is kept whole; typing adds
    // nothing to it, deleting still works.
    title->setText(Thirty);
    EXPECT_EQ(title->text(), Thirty);
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, "!");
    EXPECT_EQ(title->text(), Thirty);
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_EQ(title->text(), Thirty.left(29));
}

TEST_F(TitleAndSlotTest, PasteIsCutToTheRoomLeftAndCharactersOutsideTheCodePageAreRefused)
{
    TitleField *title = form->Edit_name;
    ASSERT_TRUE(focusOn(title));
    title->setText("0123456789");
    title->end(false);

    QGuiApplication::clipboard()->setText(Thirty);
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title->text(), "0123456789" + Thirty.left(11));

    title->setText("");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\u03a9b\u20acc\nsecond line"));
    title->pasteLimited();
    EXPECT_EQ(title->text(), QString::fromUtf8("ab\u20acc")) << "omega is not in Windows-1252, the euro sign is";

    const int before = beeps;
    TypeCharacter(title, QChar(0x03a9));
    EXPECT_EQ(title->text(), QString::fromUtf8("ab\u20acc"));
    EXPECT_EQ(beeps, before + 1);
    TypeCharacter(title, QChar(0x00e9));
    EXPECT_EQ(title->text(), QString::fromUtf8("ab\u20acc\u00e9"));
}

TEST_F(TitleAndSlotTest, TheUsersSlotChoiceRaisesTheChangeEventTheProgramsDoesNot)
{
    ChoiceList *slotList = form->ComboBox_filename;
    QSignalSpy userChanges(slotList, &ChoiceList::userChanged);
    slotList->selectByProgram(3);
    EXPECT_EQ(slotList->currentText(), "VLTRACK3");
    EXPECT_EQ(userChanges.count(), 0);

    ASSERT_TRUE(focusOn(slotList));
    QTest::keyClick(slotList, Qt::Key_Down);
    EXPECT_EQ(slotList->currentText(), "VLTRACK4");
    EXPECT_EQ(userChanges.count(), 1);
    QTest::keyClick(slotList, Qt::Key_End);
    EXPECT_EQ(slotList->currentText(), "VLTRACKZ");
    EXPECT_EQ(userChanges.count(), 2);

    // Typing picks an entry, it never edits one.
    QTest::keyClicks(slotList, "VLTRACKB");
    EXPECT_TRUE(slotList->findText(slotList->currentText()) >= 0);
}
