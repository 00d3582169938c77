// The slot list's open list names the track each slot's file holds.
#include "MenuFixture.h"

#include "window/SlotTitles.h"

#include <QAbstractItemView>

#include <sys/stat.h>

using SlotTitles = MenuFixture;

// Puts a different kind of file behind several slots, opens the list and compares each row's text
// with what that slot should show. The files have to be in place before the popup opens, because
// the titles are read at that moment. A save and a second opening then show that nothing is kept
// from the first.
TEST_F(SlotTitles, TheOpenListShowsEachTrackFilesTitleAndMarksAnUnreadableOne)
{
    ASSERT_TRUE(WriteBytes(path("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    QByteArray bad = ReadBytes(SampleTrack);
    // The space splits a number line, so the file opens but its content no longer parses.
    bad.replace("\r\n64\r\n", "\r\n6 4\r\n");
    ASSERT_TRUE(WriteBytes(path("VLTRACK2.vlt"), bad));
    ASSERT_TRUE(QDir().mkpath(path("VLTRACK3.vlt")));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(path("VLTRACK4.vlt").toLocal8Bit().constData(), 0600), 0);
    QByteArray longTitle = ReadBytes(SampleTrack);
    // The title is 51 characters, so the cut after 32 also drops the control character at its end.
    longTitle.replace("Vellomar Ring", QByteArray(50, 'x') + "\x01");
    ASSERT_TRUE(WriteBytes(path("VLTRACKZ.vlt"), longTitle));
    // The link's target does not exist, yet the slot is marked unreadable, unlike VLTRACK0, which
    // has no entry at all.
    ASSERT_TRUE(QFile::link(path("nowhere.vlt"), path("VLTRACK5.vlt")));
    ASSERT_TRUE(WriteBytes(elsewhere("VLTRACK6.vlt"), ReadBytes(SampleTrack)));

    ChoiceList *list = form->ComboBox_filename;
    const QImage closedBefore = list->grab().toImage();
    list->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 2000));
    // findText matches whole item texts by default, so the lookup works only while the items
    // themselves hold the bare slot name.
    const auto entry = [list](const char *slot) { return OpenListText(list, list->findText(slot)); };
    EXPECT_EQ(entry("VLTRACK0"), "VLTRACK0");
    EXPECT_EQ(entry("VLTRACK1"), "VLTRACK1   Vellomar Ring");
    EXPECT_EQ(entry("VLTRACK2"), "VLTRACK2   (illisible)");
    EXPECT_EQ(entry("VLTRACK3"), "VLTRACK3   (illisible)");
    EXPECT_EQ(entry("VLTRACK4"), "VLTRACK4   (illisible)") << "a pipe is not waited for";
    EXPECT_EQ(entry("VLTRACK5"), "VLTRACK5   (illisible)");
    EXPECT_EQ(entry("VLTRACK6"), "VLTRACK6") << "only the current folder counts";
    EXPECT_EQ(entry("VLTRACKZ"), "VLTRACKZ   " + QString(32, u'x') + "...");
    EXPECT_GE(list->view()->width(), list->view()->fontMetrics().horizontalAdvance(entry("VLTRACKZ")));
    list->hidePopup();

    // The closed list shows the name alone, as before.
    EXPECT_EQ(list->currentText(), "VLTRACK0");
    EXPECT_EQ(list->grab().toImage(), closedBefore);

    // Read anew at each opening: a file saved since shows its title.
    form->Edit_name->setText("Fresh");
    form->Button5->click();
    list->showPopup();
    EXPECT_EQ(entry("VLTRACK0"), "VLTRACK0   Fresh");
    list->hidePopup();
    // Opening the list selects nothing and changes nothing of the track.
    EXPECT_EQ(list->currentText(), "VLTRACK0");
    EXPECT_FALSE(form->HasUnsavedChanges());
}
