// Open... and Save as... through the platform's file dialog (answered by the
// test), and the recent files kept in the settings across runs.
#include "MenuFixture.h"
#include "tests/SmallFileSystem.h"

#include "packer/ProgramFile.h"
#include "platform/LineBuffer.h"
#include "track/ExportBlock.h"
#include "track/TrackFile.h"

#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The recent files as the File menu shows them, read from the actions after recentStart up to the
// next separator. With no recent files that next action is itself a separator, so the list is
// empty. The texts keep their "&", which is why the tests expect "&1 " before a path.
QStringList RecentEntries(MainWindow &window)
{
    QStringList texts;
    const QList<QAction *> entries = window.actions().file->actions();
    for (qsizetype i = entries.indexOf(window.actions().recentStart) + 1;
         i < entries.size() && !entries[i]->isSeparator(); ++i)
        texts << entries[i]->text();
    return texts;
}

// The sample track as a calculator program file.
void WriteSampleProgram(const QString &path, const char *slot)
{
    // Reads the sample by its path without an extension, turns title, map and numbers into one
    // block of bytes, and wraps that block as a program. The slot's name is passed apart from the
    // path, so a caller has to keep the two in step.
    LineBuffer buffer;
    const LoadedTrack track = ReadTrack(QStringLiteral(VL_EXAMPLES_DIR "/VLTRACK1"), buffer);
    const QByteArray block = ExportBlock(track.title, LoadedMap(track), track.numbers);
    WriteProtectedProgram(path.toStdString(), slot,
                          {reinterpret_cast<const uint8_t *>(block.constData()), std::size_t(block.size())});
}

} // namespace

using OpenAndSave = MenuFixture;

TEST_F(OpenAndSave, OpenTakesATrackFileFromAnyFolderAsTheCommandLineDoes)
{
    ASSERT_TRUE(WriteBytes(elsewhere("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    // The answer must be queued before the trigger, because the dialog is asked for and answered
    // while trigger() runs.
    fileAnswers.push_back(elsewhere("VLTRACK1.vlt"));
    window->actions().open->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(Canonical(requests[0].folder), Canonical(path(""))) << "the first dialog starts in the current folder";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // Opening moves the whole process to the file's folder and takes the slot from the file's
    // name. A slot and the current folder together say where a later Save goes.
    EXPECT_EQ(CurrentFolder(), Canonical(elsewhere()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK1");
    EXPECT_EQ(form->Edit_name->text(), "Vellomar Ring");
    EXPECT_EQ(steps(), 1) << "one step of the history";
    EXPECT_FALSE(form->HasUnsavedChanges()) << "the track is what its file holds";
    EXPECT_EQ(window->outcome(), QDir::toNativeSeparators(elsewhere("VLTRACK1.vlt")) + " ouvert");
    EXPECT_EQ(RecentEntries(*window), QStringList({"&1 " + QDir::toNativeSeparators(elsewhere("VLTRACK1.vlt"))}));

    // The next dialog starts where this one ended.
    window->actions().open->trigger();
    // No answer is queued this time, so the dialog ends as cancelled, but its request is recorded
    // and its starting folder can be checked.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Canonical(requests[1].folder), Canonical(elsewhere()));
}

TEST_F(OpenAndSave, OpenTakesAProgramFileAsOneStepLeftUnsaved)
{
    // mkpath makes the parent folders too, so "elsewhere" need not exist beforehand.
    ASSERT_TRUE(QDir().mkpath(elsewhere("deeper")));
    WriteSampleProgram(elsewhere("deeper/VLTRACK4.8xp"), "VLTRACK4");
    fileAnswers.push_back(elsewhere("deeper/VLTRACK4.8xp"));
    window->actions().open->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(CurrentFolder(), Canonical(elsewhere("deeper")));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK4");
    EXPECT_EQ(form->Edit_name->text(), "Vellomar Ring");
    EXPECT_EQ(steps(), 1);
    EXPECT_TRUE(form->HasUnsavedChanges()) << "no track file holds it yet";
    // A single undo brings back "Edit_name", the title of a fresh form, so title and track came in
    // as one step.
    window->actions().undo->trigger();
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
}

// What cannot be opened: the command line's message, and nothing changes.
TEST_F(OpenAndSave, OpenRefusesWhatTheCommandLineRefusesAndChangesNothing)
{
    // The content is a good track, so the name alone is the reason to refuse it.
    ASSERT_TRUE(WriteBytes(elsewhere("ring.vlt"), ReadBytes(SampleTrack)));
    QByteArray bad = ReadBytes(SampleTrack);
    // Puts a space inside one number line, "64" becoming "6 4". The message expected below quotes
    // just that text, so the file has to be right up to there.
    bad.replace("\r\n64\r\n", "\r\n6 4\r\n");
    ASSERT_TRUE(WriteBytes(elsewhere("VLTRACK2.vlt"), bad));
    ASSERT_TRUE(QDir().mkpath(elsewhere("VLTRACK3.vlt")));
    // A plain blocking open of a FIFO for reading waits until someone opens it for writing. Nobody
    // does here, so an open that does not look at the kind of file first would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(elsewhere("VLTRACK5.vlt").toLocal8Bit().constData(), 0600), 0);
    // The file ends after these eight characters, so no program follows them.
    ASSERT_TRUE(WriteBytes(elsewhere("VLTRACK6.8xp"), "**TI83F*"));
    const struct {
        QString file;
        QString box;
    } cases[] = {
        {elsewhere("ring.vlt"),
         "ring.vlt n'est pas le fichier de circuit d'un emplacement (VLTRACK0.vlt à VLTRACKZ.vlt)"},
        {elsewhere("VLTRACK2.vlt"), "'6 4' n'est pas une valeur entière correcte."},
        {elsewhere("VLTRACK3.vlt"), "Impossible d'ouvrir le fichier VLTRACK3.vlt."},
        {elsewhere("VLTRACK5.vlt"), "Impossible d'ouvrir le fichier VLTRACK5.vlt."},
        {elsewhere("VLTRACK7.vlt"), "Impossible d'ouvrir le fichier VLTRACK7.vlt."},
    };
    // "Mine" is neither the fresh form's title nor the sample's, so a load that got through even
    // partly would show. The step count is taken after this edit, which may itself be a step.
    form->Edit_name->setText("Mine");
    const int before = steps();
    // VLTRACK7.vlt is never created and stands for the missing file. The boxes pile up over a
    // test, so they are cleared in each round to make boxes[0] the message of this case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        boxes.clear();
        fileAnswers.push_back(c.file);
        window->actions().open->trigger();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(CurrentFolder(), Canonical(path("")));
        EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
        EXPECT_EQ(form->Edit_name->text(), "Mine");
        EXPECT_EQ(steps(), before);
        EXPECT_TRUE(RecentEntries(*window).isEmpty());
    }
    // A program file that fails the program-file check.
    boxes.clear();
    fileAnswers.push_back(elsewhere("VLTRACK6.8xp"));
    window->actions().open->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("VLTRACK6.8xp")) << boxes[0].toStdString();
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(CurrentFolder(), Canonical(path("")));

    // A cancelled dialog does nothing at all.
    boxes.clear();
    // With the queue of answers empty the dialog returns no file.
    window->actions().open->trigger();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(steps(), before);
}

TEST_F(OpenAndSave, SaveAsWritesUnderASlotsNameIntoTheFolderChosen)
{
    form->Edit_name->setText("Far away");
    ASSERT_TRUE(form->HasUnsavedChanges());
    fileAnswers.push_back(elsewhere("VLTRACK5.vlt"));
    window->actions().saveAs->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(requests[0].proposedName, "VLTRACK0.vlt");
    // An empty std::function throws when called, so the filter is checked for being set before the
    // names are put to it.
    ASSERT_TRUE(requests[0].acceptsName);
    // A slot is one character, 0 to 9 or A to Z; both ends of both ranges are tried.
    for (const char *name : {"VLTRACK0.vlt", "VLTRACK9.vlt", "VLTRACKA.vlt", "VLTRACKZ.vlt"})
        EXPECT_TRUE(requests[0].acceptsName(QString::fromLatin1(name))) << name;
    // Each name breaks the pattern in its own way: another stem, two characters for the slot,
    // lower case, something after the extension, no extension.
    for (const char *name : {"ring.vlt", "VLTRACK35.vlt", "vltrack1.vlt", "VLTRACK1.vlt.bak", "VLTRACK1"})
        EXPECT_FALSE(requests[0].acceptsName(QString::fromLatin1(name))) << name;

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(CurrentFolder(), Canonical(elsewhere()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK5");
    EXPECT_FALSE(form->HasUnsavedChanges());
    // What "Save" writes for that slot in that folder.
    const QByteArray saved = ReadBytes(elsewhere("VLTRACK5.vlt"));
    ASSERT_FALSE(saved.isEmpty());
    // With the file gone, the bytes compared next can come from nowhere but the button's own save.
    QFile::remove(elsewhere("VLTRACK5.vlt"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(elsewhere("VLTRACK5.vlt")), saved);
    EXPECT_FALSE(QFileInfo::exists(path("VLTRACK0.vlt")));
    EXPECT_EQ(RecentEntries(*window), QStringList({"&1 " + QDir::toNativeSeparators(elsewhere("VLTRACK5.vlt"))}));

    // A name that is no slot's is refused; nothing is written or changed.
    fileAnswers.push_back(path("ring.vlt"));
    // The test's answer does not pass through the dialog's filter, so this shows that the name is
    // checked again after the dialog returns.
    window->actions().saveAs->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Le fichier doit porter le nom d'un emplacement : VLTRACK0.vlt à VLTRACKZ.vlt.");
    EXPECT_FALSE(QFileInfo::exists(path("ring.vlt")));
    EXPECT_EQ(CurrentFolder(), Canonical(elsewhere()));
}

// Save as... onto a full disk or a read-only folder: the message, the old
// file untouched, the folder and the slot as they were.
TEST_F(OpenAndSave, SaveAsOntoAFullDiskOrAReadOnlyFolderLeavesTheOldFileAndTheFolder)
{
    SmallFileSystem disk(256 * 1024);
    // Mounting a file system needs rights that not every machine gives a test, so without them the
    // test is skipped and not failed.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString target = disk.path() + "/VLTRACK2.vlt";
    ASSERT_TRUE(WriteBytes(target, "old"));
    form->Edit_name->setText("New");

    // One failed save and what must hold after it, run for both kinds of disk. The status bar
    // carries the box's message without its final full stop, hence the "." added before the two
    // are compared.
    const auto saveAs = [&] {
        boxes.clear();
        fileAnswers.push_back(target);
        window->actions().saveAs->trigger();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_EQ(CurrentFolder(), Canonical(path("")));
        EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
        EXPECT_TRUE(form->HasUnsavedChanges());
        EXPECT_EQ(window->outcome() + ".", boxes[0]);
    };
    ASSERT_TRUE(disk.leaveFree(0));
    saveAs();
    // A full disk may refuse the new file itself or let it be created and then refuse its data, so
    // either message will do.
    EXPECT_TRUE(boxes[0].startsWith("Impossible de créer le fichier VLTRACK2.vlt") ||
                boxes[0] == "Erreur d'écriture dans le flux.")
        << boxes[0].toStdString();
    // Space is given back first, so that the second failure comes from the read-only mount and not
    // from the full disk.
    disk.removeFiller();

    // A remount takes no source or type, hence the null pointers. Linux refuses to make a mount
    // read-only while a file on it is open for writing, so this also fails if the save above left
    // one open.
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    saveAs();
    EXPECT_TRUE(boxes[0].startsWith("Impossible de créer le fichier VLTRACK2.vlt")) << boxes[0].toStdString();
    ::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT, nullptr);
}

TEST_F(OpenAndSave, TheRecentFilesOutliveTheWindowAndDropFilesGoneSince)
{
    ASSERT_TRUE(WriteBytes(elsewhere("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    ASSERT_TRUE(WriteBytes(path("VLTRACK2.vlt"), ReadBytes(SampleTrack)));
    fileAnswers.push_back(elsewhere("VLTRACK1.vlt"));
    window->actions().open->trigger();
    fileAnswers.push_back(path("VLTRACK2.vlt"));
    window->actions().open->trigger();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The file opened last comes first: VLTRACK2 gets 1 and VLTRACK1, opened before it, gets 2.
    const QStringList both = {"&1 " + QDir::toNativeSeparators(path("VLTRACK2.vlt")),
                              "&2 " + QDir::toNativeSeparators(elsewhere("VLTRACK1.vlt"))};
    EXPECT_EQ(RecentEntries(*window), both);

    // A new run: the same list, and its entries open their files.
    QDir::setCurrent(path(""));
    // The current folder was put back beforehand because the opens had moved it. What the new
    // window knows of the files can then come from the settings alone.
    start();
    EXPECT_EQ(RecentEntries(*window), both);
    EXPECT_EQ(form->Edit_name->text(), "Edit_name") << "no track is opened on its own";
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
    QList<QAction *> entries = window->actions().file->actions();
    // The first recent file is at recentStart + 1, so + 2 is the second one, VLTRACK1.vlt in the
    // other folder.
    QAction *second = entries[entries.indexOf(window->actions().recentStart) + 2];
    second->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(CurrentFolder(), Canonical(elsewhere()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK1");
    // Opening a file already in the list moves it to the front without adding it twice.
    EXPECT_EQ(RecentEntries(*window), QStringList({"&1 " + QDir::toNativeSeparators(elsewhere("VLTRACK1.vlt")), "&2 " + QDir::toNativeSeparators(path("VLTRACK2.vlt"))}));

    // A file gone since: the usual message, and it leaves the list.
    ASSERT_TRUE(QFile::remove(path("VLTRACK2.vlt")));
    // The actions are fetched again because the last open reordered the list; the second entry is
    // now VLTRACK2.vlt, the file just removed.
    entries = window->actions().file->actions();
    entries[entries.indexOf(window->actions().recentStart) + 2]->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Impossible d'ouvrir le fichier VLTRACK2.vlt.");
    EXPECT_EQ(RecentEntries(*window), QStringList({"&1 " + QDir::toNativeSeparators(elsewhere("VLTRACK1.vlt"))}));
    // Another start shows that the removal was stored and not just taken out of the menu.
    start();
    EXPECT_EQ(RecentEntries(*window).size(), 1);

    // At most ten, newest first.
    for (int i = 0; i < 12; ++i) {
        const QString slot = TrackSlots()[i];
        ASSERT_TRUE(WriteBytes(path(slot + ".vlt"), ReadBytes(SampleTrack)));
        fileAnswers.push_back(path(slot + ".vlt"));
        window->actions().open->trigger();
    }
    const QStringList ten = RecentEntries(*window);
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.front(), "&1 " + QDir::toNativeSeparators(path(TrackSlots()[11] + ".vlt")));
    // Twelve files were opened, indexes 0 to 11. Ten are kept, 11 down to 2, and the tenth carries
    // the digit 0 so that each entry has a one-digit key.
    EXPECT_EQ(ten.back(), "&0 " + QDir::toNativeSeparators(path(TrackSlots()[2] + ".vlt")));
}

// A settings file that is corrupt or holds what it should not is read entry
// by entry: what is good is kept, the rest passed over, and the window
// starts as it would without it.
TEST_F(OpenAndSave, ABadSettingsFileIsReadEntryByEntryAndNeverStopsTheStart)
{
    ASSERT_TRUE(WriteBytes(path("VLTRACK3.vlt"), ReadBytes(SampleTrack)));
    ASSERT_TRUE(QDir().mkpath(path("VLTRACK4.vlt")));
    // No window is alive while the settings file is replaced, so the next start() is what reads
    // the new bytes.
    window.reset();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(EditorSettingsPath()).absolutePath()));
    // Of the seven recent entries file3 alone is usable. The others are a folder, a relative path,
    // a name that is no slot's, raw bytes, a repeat, and a value with commas that QSettings reads
    // as a list.
    const QByteArray settings = "[recent]\n"
                                "file1=" + path("VLTRACK4.vlt").toUtf8() + "\n"  // a folder
                                "file2=relative/VLTRACK1.vlt\n"
                                "file3=" + path("VLTRACK3.vlt").toUtf8() + "\n"
                                "file4=" + path("notes.txt").toUtf8() + "\n"
                                "file5=@ByteArray(\\0\\x1\\xff)\n"
                                "file6=" + path("VLTRACK3.vlt").toUtf8() + "\n" // twice
                                "file7=1, 2, 3\n"
                                "\x01\x02garbage ]]] [[[\n=\n"
                                "[dialogs]\nfolder=" + path("VLTRACK3.vlt").toUtf8() + "\n" // no folder
                                "[view]\nzoom=99\ncalculator=true\n";
    ASSERT_TRUE(WriteBytes(EditorSettingsPath(), settings));
    start();
    // The good entry was file3 in the settings but is shown as 1: the number follows the place in
    // the list, not the stored key.
    EXPECT_EQ(RecentEntries(*window), QStringList({"&1 " + QDir::toNativeSeparators(path("VLTRACK3.vlt"))}));
    EXPECT_FALSE(form->CB_calculator->isChecked());
    EXPECT_FALSE(form->CB_show->isChecked());
    window->actions().open->trigger();
    ASSERT_EQ(requests.size(), 1u);
    // The stored dialog folder is a file, so the dialog falls back to the current folder.
    EXPECT_EQ(Canonical(requests[0].folder), Canonical(path("")));

    // Bytes that are no settings at all.
    window.reset();
    ASSERT_TRUE(WriteBytes(EditorSettingsPath(), QByteArray(5000, '\0') + "\xff\xfe[[[[=\n"));
    start();
    EXPECT_TRUE(RecentEntries(*window).isEmpty());
    // An unreadable settings file.
    window.reset();
    ::chmod(EditorSettingsPath().toLocal8Bit().constData(), 0);
    // A process run as root can read a file of mode 0 all the same, so the check is one that holds
    // either way: the window comes up.
    start();
    EXPECT_TRUE(window->isVisible());
    ::chmod(EditorSettingsPath().toLocal8Bit().constData(), 0600);
}

// The window keeps the recent files and the dialogs' folder, nothing else.
TEST_F(OpenAndSave, TheSettingsHoldOnlyTheRecentFilesAndTheDialogsFolder)
{
    ASSERT_TRUE(WriteBytes(elsewhere("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    fileAnswers.push_back(elsewhere("VLTRACK1.vlt"));
    window->actions().open->trigger();
    window->actions().showElement->trigger();
    window->actions().calculatorView->trigger();
    form->Button5->click();
    // The window is destroyed before the file is read through a second QSettings, so whatever it
    // stores on closing is counted as well.
    window.reset();
    QSettings settings(EditorSettingsPath(), QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    // The button's save went to the file just opened, same slot and same folder, so one recent
    // entry is right. The two view boxes switched on above leave no key.
    EXPECT_EQ(keys, QStringList({"dialogs/folder", "recent/file1"}));
    start();
    EXPECT_FALSE(form->CB_show->isChecked());
    EXPECT_FALSE(form->CB_calculator->isChecked());
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
}
