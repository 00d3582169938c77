// "Save", "Load" and "Export -> .8xp" from their buttons, with real files in
// a temporary current folder.
#include "FormFixture.h"

#include "tests/platform/PipeWatchdog.h"
#include "tests/platform/SyncReplacement.h"
#include "track/TileSheet.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using FilesTest = FolderFixture;

// A file that cannot be opened gives the same empty bytes as an empty file, so the tests compare
// sizes or contents and never take an empty result as proof that a file exists.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splitting after a final newline leaves an empty last piece, which is dropped so that a file of
// 66 ended lines counts as 66. One carriage return is taken off each line, so the expected texts
// can be written without line ends.
QList<QByteArray> LinesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    // The file is closed, and its bytes flushed, when this local object goes at the end of the
    // helper, so a click on Load straight afterwards reads the whole content.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A track file of 66 lines: all cells 0, the title, the 33 numbers.
QByteArray TrackFile(const std::map<int, QByteArray> &replaced)
{
    QByteArray text;
    for (int line = 0; line < 66; ++line) {
        QByteArray content = line < 32 ? QByteArray(192, '0') : line == 32 ? QByteArray("loaded") : QByteArray("0");
        if (auto it = replaced.find(line); it != replaced.end())
            content = it->second;
        text += content + "\r\n";
    }
    return text;
}

// Takes cell coordinates, not pixels: cell (30, 20) is the 8 by 8 square at pixel (240, 160).
QImage Tile(const QImage &picture, int x, int y) { return picture.copy(x * 8, y * 8, 8, 8); }

} // namespace

TEST_F(FilesTest, SaveWritesTheTrackOfTheSelectedSlot)
{
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    const QByteArray fresh = ReadBytes(path("VLTRACK0.vlt"));
    // 32 map lines of 192 characters and a line end make 6208 bytes, the title Edit_name makes 11
    // and 33 lines holding a single 0 make 99, together 6318.
    EXPECT_EQ(fresh.size(), 6318);
    EXPECT_TRUE(boxes.empty());

    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACKQ"));
    form->TrackMap.write(3, 1, 17);
    form->TrackMap.write(63, 31, 255);
    form->Edit_name->setText("abc");
    form->SEx_1->setValue(5);
    form->SEy_8->setValue(64);
    form->SE_dir->setValue(48);
    form->SEk2x1->setValue(9);
    form->SEx_2->setText("100"); // read as it is, though out of range
    form->SEy_2->setText("abc"); // read as the minimum
    QTest::mouseClick(form->Button5, Qt::LeftButton);

    const QList<QByteArray> lines = LinesOf(ReadBytes(path("VLTRACKQ.vlt")));
    ASSERT_EQ(lines.size(), 66);
    EXPECT_EQ(lines[1].mid(9, 3), "017");
    EXPECT_EQ(lines[31].right(3), "255");
    EXPECT_EQ(lines[32], "abc");
    EXPECT_EQ(lines[33], "5");
    EXPECT_EQ(lines[34], "100");
    EXPECT_EQ(lines[42], "0");
    EXPECT_EQ(lines[48], "64");
    EXPECT_EQ(lines[49], "48");
    EXPECT_EQ(lines[51], "9") << "checkpoint 1: xmin, xmax, ymin, ymax";
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->SEx_2->text(), "100") << "saving changes no field";
}

TEST_F(FilesTest, SaveThenLoadRestoresTheTrack)
{
    form->TrackMap.write(0, 0, 48);
    form->TrackMap.write(40, 20, 999);
    form->Edit_name->setText("round trip");
    // Apart from the heading, number i gets i + 1, so no two fields hold the same value and a pair
    // swapped while saving or loading would show.
    for (int i = 0; i < NumberCount; ++i)
        form->NumberField(i)->setValue(i == HeadingIndex ? 160 : i + 1);
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    const ::TrackMap saved = form->TrackMap;
    const TrackNumbers numbers = form->ReadTrackNumbers();

    // Cell (0, 0), the title and all the numbers are changed after the save, so the equal values
    // below must have come from the file.
    form->TrackMap.write(0, 0, 1);
    form->Edit_name->setText("changed");
    for (int i = 0; i < NumberCount; ++i)
        form->NumberField(i)->setValue(0);
    QTest::mouseClick(form->Button4, Qt::LeftButton);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->TrackMap, saved);
    EXPECT_EQ(form->Edit_name->text(), "round trip");
    EXPECT_EQ(form->ReadTrackNumbers(), numbers);
}

TEST_F(FilesTest, LoadAppliesTheFileThroughTheFieldsAndDrawsTheMap)
{
    // Three fields of three characters, "  5", "-12" and "999", then 183 zeros to fill the 192.
    // Blanks before a number are accepted, and a minus sign uses one of the three places.
    QByteArray row1 = "  5-12999" + QByteArray(183, '0');
    const QByteArray title30 = "abcdefghijklmnopqrstuvwxyz0123";
    WriteBytes(path("VLTRACK0.vlt"), TrackFile({{0, "048" + QByteArray(189, '0')},
                                                {1, row1},
                                                {32, title30},
                                                {33, "3"},
                                                {43, "100"},
                                                {44, "-7"},
                                                {49, "255"},
                                                {65, "12"}}));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();

    // The label shows the second line of the file, the one at index 1, exactly as it was read,
    // blanks included.
    EXPECT_EQ(form->Label1->text(), QString::fromLatin1(row1));
    EXPECT_EQ(form->Label1->width(), QFontMetrics(form->Label1->font()).horizontalAdvance(form->Label1->text()));
    EXPECT_EQ(form->TrackMap.read(0, 0), 48);
    EXPECT_EQ(form->TrackMap.read(0, 1), 5);
    EXPECT_EQ(form->TrackMap.read(1, 1), -12);
    EXPECT_EQ(form->TrackMap.read(2, 1), 999);
    EXPECT_EQ(form->TrackMap.read(63, 31), 0);

    // Every cell is drawn: tile 48 at (0, 0), tile 0 elsewhere, no tile for -12.
    const QImage sheet = form->TileSheet;
    // The sheet has 16 tiles in a row, so tile 48 is at column 0 of row 3, which starts at pixel y
    // = 3 * 8 = 24.
    EXPECT_EQ(Tile(form->MapPicture, 0, 0), sheet.copy(0, 24, 8, 8));
    EXPECT_EQ(Tile(form->MapPicture, 63, 31), sheet.copy(0, 0, 8, 8));
    // Pixel (12, 12) lies in cell (1, 1), the one that holds -12.
    EXPECT_EQ(form->MapPicture.pixel(12, 12), NoTileColour);
    // QImage equality also compares the pixel format, so the grabbed picture is converted before
    // its tiles are compared.
    const QImage onScreen = form->Image2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Tile(onScreen, 0, 0), sheet.copy(0, 24, 8, 8));
    EXPECT_EQ(Tile(onScreen, 30, 20), sheet.copy(0, 0, 8, 8));

    EXPECT_EQ(form->Edit_name->text(), QString::fromLatin1(title30)) << "a loaded title is taken whole";
    EXPECT_EQ(form->SEx_1->text(), "3");
    EXPECT_EQ(form->SEy_3->text(), "64");
    EXPECT_EQ(form->SEy_4->text(), "0");
    EXPECT_EQ(form->SE_dir->text(), "0") << "255 is limited and then wrapped";
    EXPECT_EQ(form->SEk2y4->text(), "12");

    // Saving again writes the whole 30-character title.
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(LinesOf(ReadBytes(path("VLTRACK0.vlt")))[32], title30);

    // A heading below the range wraps to the top: -1 becomes 240, where 255 above became 0.
    WriteBytes(path("VLTRACK0.vlt"), TrackFile({{49, "-1"}}));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->SE_dir->text(), "240");
}

TEST_F(FilesTest, AFailedLoadShowsTheMessageAndChangesNothing)
{
    const struct {
        const char *name;
        QByteArray file; // empty: no file at all
        const char *text;
    } table[] = {
        {"missing file", {}, "Impossible d'ouvrir le fichier VLTRACK0.vlt."},
        {"bad map field", TrackFile({{1, "000" "5  " + QByteArray(186, '0')}}), "'5  ' n'est pas une valeur entière correcte."},
        {"bad number line", TrackFile({{40, "1x"}}), "'1x' n'est pas une valeur entière correcte."},
    };
    // A value other than the 0 a field starts with, so a failed load that reset the fields would
    // be noticed.
    form->SEx_1->setValue(9);
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        QFile::remove(path("VLTRACK0.vlt"));
        if (!row.file.isEmpty())
            WriteBytes(path("VLTRACK0.vlt"), row.file);
        boxes.clear();
        QTest::mouseClick(form->Button4, Qt::LeftButton);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(row.text));
        EXPECT_EQ(form->Label1->text(), "Label1");
        EXPECT_EQ(form->TrackMap, ::TrackMap{});
        EXPECT_EQ(form->MapPicture.pixel(0, 0), 0xffffffffu);
        EXPECT_EQ(form->Edit_name->text(), "Edit_name");
        EXPECT_EQ(form->SEx_1->text(), "9");
    }
}

TEST_F(FilesTest, ExportWritesTheListingAndStopsPainting)
{
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    const QByteArray listing = ReadBytes(path("VLTRACK0.asm"));
    EXPECT_EQ(listing.size(), 5256);
    const QList<QByteArray> lines = LinesOf(listing);
    ASSERT_EQ(lines.size(), 181);
    // The nine characters of the title are followed by 13 zero bytes, 22 bytes in all.
    EXPECT_EQ(lines[0], ".db \"Edit_name\"" + QByteArray(",0").repeated(13));
    EXPECT_EQ(lines[180], ".END");
    EXPECT_EQ(form->RecordCount, 1);
    // No asm.bat here (nor on the test's PATH): the box says so.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("asm.bat est introuvable")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("VLTRACK0.8xp n'a pas été fait")) << boxes[0].text.toStdString();
}

TEST_F(FilesTest, ExportTakesTheFocusSoATypedValueIsLimitedFirst)
{
    ASSERT_TRUE(focusOn(form->SEx_1));
    // Selecting everything first makes the typed 100 replace the old text. The click on the button
    // then takes the focus away, which limits the value to 64. SEy_1 gets its text without ever
    // having the focus, and its abc is exported as 0.
    QTest::keyClick(form->SEx_1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->SEx_1, "100");
    form->SEy_1->setText("abc");
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    const QList<QByteArray> lines = LinesOf(ReadBytes(path("VLTRACK0.asm")));
    ASSERT_EQ(lines.size(), 181);
    EXPECT_EQ(lines[1], ".db 64,0,0,0,0,0,0,0");
    EXPECT_EQ(lines[2], ".db 0,0,0,0,0,0,0,0");
    EXPECT_EQ(form->SEx_1->text(), "64");

    // Run without a click (as from a shortcut) the handler moves the focus
    // itself.
    ASSERT_TRUE(focusOn(form->SEx_2));
    QTest::keyClicks(form->SEx_2, "100");
    // A direct call involves no mouse, so nothing but the handler itself can take the focus from
    // SEx_2. If it did not, the typed value would be exported before being limited.
    form->Button3Click(form->Button3);
    EXPECT_EQ(LinesOf(ReadBytes(path("VLTRACK0.asm")))[1], ".db 64,64,0,0,0,0,0,0");
    EXPECT_FALSE(form->SEx_2->hasFocus());
}

TEST_F(FilesTest, AFileThatCannotBeCreatedShowsItsName)
{
    // A folder with the file's name stops its creation for every user, root included, which
    // permissions alone would not do.
    ASSERT_TRUE(QDir().mkdir("VLTRACK0.vlt"));
    ASSERT_TRUE(QDir().mkdir("VLTRACK0.asm"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Impossible de créer le fichier VLTRACK0.vlt.");
    EXPECT_EQ(boxes[1].text, "Impossible de créer le fichier VLTRACK0.asm.");
    EXPECT_EQ(form->RecordCount, 1) << "set before the listing is written";
}

TEST_F(FilesTest, ASlotThatIsAPipeOrAFolderCannotLoadAndNothingWaits)
{
    // Opening a pipe to read normally waits until some process opens it to write. The watchdog has
    // to be in place before the click, because a Load that waited would otherwise hang the test.
    ASSERT_EQ(::mkfifo("VLTRACK0.vlt", 0644), 0);
    ASSERT_TRUE(QDir().mkdir("VLTRACK1.vlt"));
    PipeWatchdog watchdog(path("VLTRACK0.vlt"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);

    EXPECT_FALSE(watchdog.fired()) << "Load waited on the pipe";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Impossible d'ouvrir le fichier VLTRACK0.vlt.");
    EXPECT_EQ(boxes[1].text, "Impossible d'ouvrir le fichier VLTRACK1.vlt.");
    EXPECT_EQ(form->Label1->text(), "Label1");
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
}

TEST_F(FilesTest, AReadOnlyFileIsNeitherSavedNorExportedOverEvenByRoot)
{
    // Tests run as root here, who passes every permission check.
    SCOPED_TRACE(::geteuid() == 0 ? "as root" : "as an ordinary user");
    for (const char *name : {"VLTRACK0.vlt", "VLTRACK0.asm"}) {
        WriteBytes(path(name), "kept\r\n");
        // The folder stays writable, so a save that put a new file in place of the old one would
        // succeed despite these permissions. That is why both the content and the mode 0444 are
        // checked afterwards.
        ASSERT_TRUE(QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Impossible de créer le fichier VLTRACK0.vlt.");
    EXPECT_EQ(boxes[1].text, "Impossible de créer le fichier VLTRACK0.asm.");
    for (const char *name : {"VLTRACK0.vlt", "VLTRACK0.asm"}) {
        EXPECT_EQ(ReadBytes(path(name)), "kept\r\n") << name;
        struct stat status {};
        ASSERT_EQ(::stat(name, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0444u) << name;
    }
    EXPECT_EQ(form->RecordCount, 1);
}

TEST_F(FilesTest, AFailedSyncIsReportedAndKeepsTheOldFiles)
{
    WriteBytes(path("VLTRACK0.vlt"), "old track\r\n");
    WriteBytes(path("VLTRACK0.asm"), "old listing\r\n");
    {
        // The replacement reports every sync as failed for as long as it lives, so both clicks
        // have to stay inside this block.
        SyncReplacement failingSync([](int) { return false; });
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Erreur d'écriture dans le flux.");
    EXPECT_EQ(boxes[1].text, "Erreur d'écriture dans le flux.");
    EXPECT_EQ(ReadBytes(path("VLTRACK0.vlt")), "old track\r\n");
    EXPECT_EQ(ReadBytes(path("VLTRACK0.asm")), "old listing\r\n");
    // Exactly the two old files are listed, so a failed save or export must not leave a partly
    // written file beside them.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList({"VLTRACK0.asm", "VLTRACK0.vlt"}));
}
