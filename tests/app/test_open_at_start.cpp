// vellomar FOLDER and vellomar FILE.vlt: the window starts in the folder, or
// with the slot's track loaded; a file it cannot take is reported on
// standard error and in the error box, and the window starts untouched.
#include "AppTestSupport.h"
#include "WindowFixture.h"

#include "packer/ProgramFile.h"
#include "platform/SystemNames.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

class OpenAtStart : public WindowStart {
protected:
    void SetUp() override
    {
        WindowStart::SetUp();
        ASSERT_TRUE(m_tracks.isValid());
        ASSERT_TRUE(m_elsewhere.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, track("VLTRACK1.vlt")));
        QDir::setCurrent(m_elsewhere.path());
    }

    QString tracks() const { return m_tracks.path(); }
    QString track(const QString &name) const { return m_tracks.filePath(name); }
    QString elsewhere() const { return m_elsewhere.path(); }

    // The window as it starts without an argument, in the folder it was
    // started in.
    void expectUntouched()
    {
        EXPECT_EQ(CurrentFolder(), Canonical(elsewhere()));
        EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
        EXPECT_EQ(form->Edit_name->text(), "Edit_name");
        EXPECT_EQ(form->ReadTrackNumbers(), TrackNumbers{});
        EXPECT_EQ(form->TrackMap, ::TrackMap{});
        EXPECT_EQ(form->Label1->text(), "Label1");
        const QImage shown = form->Image2->grab().toImage();
        EXPECT_EQ(shown.pixel(0, 0), 0xffffffffu);
        EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), 0xffffffffu);
    }

private:
    QTemporaryDir m_tracks;
    QTemporaryDir m_elsewhere;
};

TEST_F(OpenAtStart, AFolderBecomesTheCurrentFolder)
{
    start(tracks());
    EXPECT_EQ(CurrentFolder(), Canonical(tracks()));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(errorLines.isEmpty());
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
    EXPECT_EQ(form->TrackMap, ::TrackMap{});

    // "Load" of the slot then reads the folder's file.
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->Edit_name->text(), "Vellomar Ring");
}

// A folder whose name is not valid text ("bad", the byte 0xFF, "byte"),
// named on the command line: the window starts in it, and "Load" and
// "Save" work there.
TEST_F(OpenAtStart, AFolderWhoseNameIsNoTextBecomesTheCurrentFolder)
{
    const QByteArray bad = QFile::encodeName(tracks()) + "/bad\xff" "byte";
    ASSERT_TRUE(std::filesystem::create_directory(bad.toStdString()));
    ASSERT_TRUE(std::filesystem::copy_file(SampleTrack.toStdString(), (bad + "/VLTRACK1.vlt").toStdString()));
    // The arguments as main() keeps them.
    QByteArray program("vellomar"), argument(bad);
    char *argv[] = {program.data(), argument.data(), nullptr};
    KeepSystemNames(2, argv);

    start(QString::fromLocal8Bit(bad));
    KeepSystemNames(0, nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(errorLines.isEmpty());
    EXPECT_EQ(std::filesystem::current_path().string(), std::filesystem::path(bad.toStdString()).string());
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->Edit_name->text(), "Vellomar Ring");
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK2"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(std::filesystem::file_size((bad + "/VLTRACK2.vlt").toStdString()),
              std::filesystem::file_size((bad + "/VLTRACK1.vlt").toStdString()));

    // Removed by its bytes: the temporary folder's own clean-up goes by text.
    std::filesystem::current_path(tracks().toStdString());
    EXPECT_GT(std::filesystem::remove_all(bad.toStdString()), 0u);
}

TEST_F(OpenAtStart, ASlotsTrackFileIsLoadedInItsFolderAndSlot)
{
    start(track("VLTRACK1.vlt"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(errorLines.isEmpty());
    EXPECT_EQ(CurrentFolder(), Canonical(tracks()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK1");
    EXPECT_TRUE(form->ComboBox_filename->hasFocus());
    EXPECT_EQ(form->Edit_name->text(), "Vellomar Ring");
    EXPECT_EQ(form->SEx_1->text(), "39");
    EXPECT_EQ(form->SE_dir->text(), "64");
    EXPECT_EQ(form->SEk1x1->text(), "42");

    // The map as the file holds it, drawn on the screen.
    LineBuffer buffer;
    const LoadedTrack file = ReadTrack("VLTRACK1", buffer);
    EXPECT_EQ(form->Label1->text(), file.label);
    ::TrackMap expected;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            expected.write(x, y, file.codes[y * 64 + x]);
    EXPECT_EQ(form->TrackMap, expected);
    QImage drawn(512, 256, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    RenderMap(drawn, expected, form->TileSheet);
    EXPECT_EQ(form->Image2->grab().toImage().convertToFormat(QImage::Format_RGB32), drawn);

    // "Save" writes back into that folder, byte for byte.
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(track("VLTRACK1.vlt")), ReadBytes(SampleTrack));
}

TEST_F(OpenAtStart, AFileItCannotTakeIsReportedAndTheWindowStartsUntouched)
{
    WriteBytes(track("track.vlt"), ReadBytes(SampleTrack));
    WriteBytes(track("vltrack1.vlt"), ReadBytes(SampleTrack));
    QByteArray bad = ReadBytes(SampleTrack);
    bad.replace("\r\n64\r\n", "\r\n6 4\r\n");
    WriteBytes(track("VLTRACK2.vlt"), bad);
    WriteProtectedProgram(track("VLTRACK3.8xp").toStdString(), "VLTRACK3", std::vector<uint8_t>(2103, 1));
    // A whole track's program file with one data byte flipped, and one with
    // its stored checksum changed.
    QByteArray flipped = ReadBytes(track("VLTRACK3.8xp"));
    QByteArray checksum = flipped;
    flipped[2000] = char(flipped[2000] ^ 0x04);
    checksum[checksum.size() - 2] = char(checksum[checksum.size() - 2] ^ 0x01);
    WriteBytes(track("VLTRACK4.8xp"), flipped);
    WriteBytes(track("VLTRACK5.8xp"), checksum);
    WriteProtectedProgram(track("VLTRACK3.8xp").toStdString(), "VLTRACK3", std::vector<uint8_t>(100, 1));

    // The line on standard error names the file with its folder and the
    // reason; the error box keeps the window's own text.
    struct Case {
        QString argument;
        QString line;
        QString box;
    };
    const QString notASlot = QStringLiteral("%1 is not the track file of a slot (VLTRACK0.vlt to VLTRACKZ.vlt)");
    const QString notASlotBox =
        QStringLiteral("%1 n'est pas le fichier de circuit d'un emplacement (VLTRACK0.vlt à VLTRACKZ.vlt)");
    const QString here = Canonical(elsewhere());
    const Case cases[] = {
        {track("track.vlt"), notASlot.arg(track("track.vlt")), notASlotBox.arg("track.vlt")},
        {track("vltrack1.vlt"), notASlot.arg(track("vltrack1.vlt")), notASlotBox.arg("vltrack1.vlt")},
        {track("VLTRACK1.asm"), notASlot.arg(track("VLTRACK1.asm")), notASlotBox.arg("VLTRACK1.asm")},
        // A name that is nowhere and has no file's ending: a missing folder.
        {track("nowhere"), "the folder " + track("nowhere") + " does not exist",
         "Impossible d'ouvrir le dossier " + track("nowhere")},
        {track("VLTRACK5.vlt"), "cannot open the file " + track("VLTRACK5.vlt") + ": No such file or directory",
         "Impossible d'ouvrir le fichier VLTRACK5.vlt"},
        {"missing/VLTRACK1.vlt",
         "cannot open the file " + here + "/missing/VLTRACK1.vlt: the folder " + here + "/missing does not exist",
         "Impossible d'ouvrir le fichier missing/VLTRACK1.vlt"},
        {track("VLTRACK2.vlt"), track("VLTRACK2.vlt") + ", line 50 (the start heading): \"6 4\" is not an integer",
         QString::fromUtf8("'6 4' n'est pas une valeur entière correcte")},
        {track("VLTRACK3.8xp"), track("VLTRACK3.8xp") + ": a block of 100 bytes is no exported track (those hold 2103)",
         track("VLTRACK3.8xp") + " ne contient pas de circuit exporté"},
        {track("VLTRACK4.8xp"),
         track("VLTRACK4.8xp") + " is not a calculator program file (its checksum 0x0B55 "
                                 "disagrees with its data, whose sum is 0x0B59)",
         track("VLTRACK4.8xp") + " n'est pas un fichier programme de calculatrice"},
        {track("VLTRACK5.8xp"),
         track("VLTRACK5.8xp") + " is not a calculator program file (its checksum 0x0B54 "
                                 "disagrees with its data, whose sum is 0x0B55)",
         track("VLTRACK5.8xp") + " n'est pas un fichier programme de calculatrice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        boxes.clear();
        errorLines.clear();
        start(c.argument);
        EXPECT_EQ(errorLines, QStringList{ErrorLine(c.line)});
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], ErrorBoxText(c.box));
        expectUntouched();
        form.reset();
    }
}

} // namespace

namespace {

// One reader of a track's program file: a bad file gets the same status and
// the same line on standard error from --import, from --send and when the
// window opens it at start; the window's box names it as it was given.
TEST_F(OpenAtStart, ABadProgramFileIsWordedAlikeByImportSendAndOpen)
{
    WriteProtectedProgram(track("VLTRACK3.8xp").toStdString(), "VLTRACK3", std::vector<uint8_t>(100, 1));
    WriteProtectedProgram(track("VLTRACK4.8xp").toStdString(), "VLTRACK4", std::vector<uint8_t>(2103, 1));
    QByteArray flipped = ReadBytes(track("VLTRACK4.8xp"));
    flipped[2000] = char(flipped[2000] ^ 0x04);
    WriteBytes(track("VLTRACK4.8xp"), flipped);
    WriteBytes(track("VLTRACK5.8xp"), "**TI83F*\x1a\x0a");
    WriteBytes(track("VLTRACK6.8xp"), "plain text\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(track("VLTRACK7.8xp")).constData(), 0600), 0);
    const struct {
        const char *file;
        int status;
    } cases[] = {
        {"VLTRACK2.8xp", 3}, // none there
        {"VLTRACK7.8xp", 3}, // a named pipe: refused without waiting for a writer
        {"VLTRACK3.8xp", 7}, // a program too short for a track
        {"VLTRACK4.8xp", 7}, // a flipped byte
        {"VLTRACK5.8xp", 7}, // cut after its signature
        {"VLTRACK6.8xp", 7}, // no program file
    };
    QTemporaryDir out;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = track(QString::fromLatin1(c.file));
        const ProgramRun imported = RunProgram({"--import", file, out.path()}, tracks());
        const ProgramRun sent = RunProgram({"--send", file, "--cable", "tie"}, tracks());
        EXPECT_EQ(imported.status, c.status) << imported.err.toStdString();
        EXPECT_EQ(sent.status, c.status) << sent.err.toStdString();
        EXPECT_EQ(sent.err, imported.err);
        EXPECT_EQ(imported.err.count(u'\n'), 1) << imported.err.toStdString();
        EXPECT_TRUE(imported.err.contains(file)) << imported.err.toStdString();

        boxes.clear();
        errorLines.clear();
        start(file);
        ASSERT_EQ(errorLines.size(), 1);
        // The same line after the program's name.
        EXPECT_EQ(errorLines[0].section(u':', 1) + u'\n', imported.err.section(u':', 1));
        ASSERT_EQ(boxes.size(), 1);
        expectUntouched();
        form.reset();
        EXPECT_EQ(FolderEntries(out.path()), QStringList{});
    }
}

} // namespace
