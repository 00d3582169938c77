// vellomar --picture SLOT FILE.png [FOLDER] [--calculator] [--elements]:
// the map as a picture file, exactly as the window's map shows it, and a
// status for each way it can fail, never a half-written picture.
#include "AppTestSupport.h"
#include "WindowFixture.h"

#include "app/PictureRun.h"
#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"
#include "track/CalculatorView.h"
#include "track/TileSheet.h"

#include <QImage>

#include <csignal>

namespace {

// A folder holding the sample track as VLTRACK1.vlt, and a folder to start
// the program in.
class PictureFolder : public WindowStart {
protected:
    void SetUp() override
    {
        WindowStart::SetUp();
        ASSERT_TRUE(m_tracks.isValid());
        ASSERT_TRUE(m_start.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, tracks("VLTRACK1.vlt")));
    }
    QString tracks(const QString &name = {}) const { return name.isEmpty() ? m_tracks.path() : m_tracks.filePath(name); }
    QString startFolder(const QString &name = {}) const
    {
        return name.isEmpty() ? m_start.path() : m_start.filePath(name);
    }

    // The sample track as the runs without a window read it from a folder.
    static LimitedTrack ReadSlotTrackIn(const QString &folder)
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        const LimitedTrack track = ReadSlotTrack(QStringLiteral("VLTRACK1"));
        QDir::setCurrent(before);
        return track;
    }

    // The lines the program wrote to standard error as its own (Qt may add
    // warnings of its own where the desktop session is not set up).
    static QStringList OwnLines(const QString &err)
    {
        QStringList lines;
        for (const QString &line : err.split(u'\n'))
            if (line.startsWith(QStringLiteral("vellomar: ")) || line.startsWith(QStringLiteral("Try ")))
                lines << line;
        return lines;
    }

    static QImage Read(const QString &file)
    {
        QImage picture(file, "png");
        return picture.isNull() ? picture : picture.convertToFormat(QImage::Format_RGB32);
    }

private:
    QTemporaryDir m_tracks, m_start;
};

// What the window shows in the map's place once the slot is loaded, in
// either view, with the overlay or without, is what --picture writes.
TEST_F(PictureFolder, WritesTheWindowsOwnMapPicture)
{
    start(tracks("VLTRACK1.vlt"));
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const QImage colour = form->MapPicture;

    const struct {
        QStringList options;
        bool calculator, elements;
    } cases[] = {
        {{}, false, false},
        {{"--calculator"}, true, false},
        {{"--elements"}, false, true},
        {{"--calculator", "--elements"}, true, true},
    };
    std::vector<QImage> written;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const ProgramRun run = RunProgram(QStringList{"--picture", "VLTRACK1", "map.png", tracks()} + c.options, startFolder());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(OwnLines(run.err).isEmpty()) << run.err.toStdString();
        const QImage picture = Read(startFolder("map.png"));
        ASSERT_EQ(picture.size(), QSize(512, 256));

        form->CB_calculator->setChecked(c.calculator);
        form->CB_show->setChecked(c.elements);
        QCoreApplication::processEvents();
        const QImage screen =
            form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(picture == screen) << "not what the window shows";
        EXPECT_TRUE(picture == TrackPicture(ReadSlotTrackIn(tracks()), c.calculator, c.elements));
        if (!c.elements) {
            EXPECT_TRUE(picture == (c.calculator ? form->CalculatorPicture : form->MapPicture));
        }
        written.push_back(picture);
    }
    // Four different pictures: the views and the overlay each show.
    for (size_t i = 0; i < written.size(); ++i)
        for (size_t j = i + 1; j < written.size(); ++j)
            EXPECT_FALSE(written[i] == written[j]) << i << " and " << j;
    // The colour picture is the map as the window drew it at load.
    EXPECT_TRUE(written[0] == colour);
    EXPECT_TRUE(written[1] == CalculatorViewOf(colour, form->TrackMap));
}

// --zoom N: each pixel of the unzoomed picture as an N x N square, what the
// window shows of the map at that zoom.
TEST_F(PictureFolder, ZoomedEachPixelIsASquareOfTheUnzoomedPicture)
{
    for (const QStringList &view : {QStringList{}, QStringList{"--calculator", "--elements"}}) {
        SCOPED_TRACE(view.join(u' ').toStdString());
        const QStringList picture{"--picture", "VLTRACK1", "map.png", tracks()};
        ASSERT_EQ(RunProgram(picture + view, startFolder()).status, 0);
        const QImage unzoomed = Read(startFolder("map.png"));
        for (const int zoom : {2, 4}) {
            SCOPED_TRACE(zoom);
            const ProgramRun run = RunProgram(picture + view + QStringList{"--zoom", QString::number(zoom)},
                                              startFolder());
            ASSERT_EQ(run.status, 0) << run.err.toStdString();
            const QImage zoomed = Read(startFolder("map.png"));
            ASSERT_EQ(zoomed.size(), QSize(512 * zoom, 256 * zoom));
            for (int y = 0; y < zoomed.height(); ++y)
                for (int x = 0; x < zoomed.width(); ++x)
                    ASSERT_EQ(zoomed.pixel(x, y), unzoomed.pixel(x / zoom, y / zoom)) << x << "," << y;
        }
    }
    // The window's map at zoom 2 shows the same pixels, the centre half of them.
    start(tracks("VLTRACK1.vlt"));
    ASSERT_TRUE(RunProgram({"--picture", "VLTRACK1", "map.png", tracks(), "--zoom", "2"}, startFolder()).status == 0);
    form->ZoomIn();
    QCoreApplication::processEvents();
    const QImage screen = form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(screen == Read(startFolder("map.png")).copy(256, 128, 512, 256));
}

// A track opened from a program file at start shows in the calculator view
// too, as --picture draws the same track.
TEST_F(PictureFolder, AProgramFileOpenedAtStartShowsInTheView)
{
    const LimitedTrack track = ReadSlotTrackIn(tracks());
    const QByteArray block = ExportBlock(track.title, track.map, track.numbers);
    WriteProtectedProgram(tracks("VLTRACK1.8xp").toStdString(), "VLTRACK1",
                          std::vector<uint8_t>(block.begin(), block.end()));
    start(tracks("VLTRACK1.8xp"));
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    form->CB_calculator->click();
    QCoreApplication::processEvents();
    const QImage screen = form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(screen == TrackPicture(track, true, false));
}

// The folder defaults to the current one, and the picture replaces an old
// file of its name.
TEST_F(PictureFolder, InTheCurrentFolderReplacingAnOldPicture)
{
    WriteBytes(tracks("map.png"), "old");
    const ProgramRun run = RunProgram({"--picture", "VLTRACK1", "map.png", "--calculator"}, tracks());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(FolderEntries(tracks()), (QStringList{"VLTRACK1.vlt", "map.png"}));
    const LimitedTrack track = ReadSlotTrackIn(tracks());
    EXPECT_TRUE(Read(tracks("map.png")) == TrackPicture(track, true, false));
}

// Each failure: its status, its message, and no picture or temporary file
// left; an old picture stays as it was.
TEST_F(PictureFolder, EachFailureHasItsStatusAndLeavesNoPicture)
{
    ASSERT_TRUE(QDir(startFolder()).mkdir("a folder.png"));
    WriteBytes(startFolder("old.png"), "old picture");
    const struct {
        QStringList arguments;
        int status;
        QString line;
    } cases[] = {
        {{"--picture", "VLTRACK2", "map.png", tracks()}, 3,
         "vellomar: cannot open the file " + tracks() + "/VLTRACK2.vlt: No such file or directory"},
        {{"--picture", "VLTRACK1", "map.png", startFolder("none")}, 3,
         "vellomar: the folder " + startFolder("none") + " does not exist"},
        {{"--picture", "VLTRACK1", "no/map.png", tracks()}, 4,
         "vellomar: cannot create the file " + startFolder("no/map.png") + ": the folder " + startFolder("no")
             + " does not exist"},
        {{"--picture", "VLTRACK1", "a folder.png", tracks()}, 4,
         "vellomar: cannot create the file " + startFolder("a folder.png") + ": Is a directory"},
        {{"--picture", "VLTRACK1", "VLTRACK1.vlt", tracks()}, 2,
         "vellomar: the picture file of --picture ends in .png, not \"VLTRACK1.vlt\""},
        {{"--picture", "VLTRACK1", "map.png", tracks(), "--calculator", "--calculator", "x"}, 2,
         "vellomar: one folder or file at most, not \"" + tracks() + " x\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramRun run = RunProgram(c.arguments, startFolder());
        EXPECT_EQ(run.status, c.status);
        ASSERT_FALSE(OwnLines(run.err).isEmpty()) << run.err.toStdString();
        EXPECT_EQ(OwnLines(run.err).first(), c.line);
        EXPECT_EQ(FolderEntries(startFolder()), (QStringList{"a folder.png", "old.png"}));
        EXPECT_TRUE(FolderEntries(startFolder("a folder.png")).isEmpty());
        EXPECT_EQ(FolderEntries(tracks()), QStringList{"VLTRACK1.vlt"});
    }
    EXPECT_EQ(ReadBytes(startFolder("old.png")), "old picture");
}

// A disk that fills up while the picture is written: the write fails with
// the file layer's message, and the old picture stays whole.
TEST_F(PictureFolder, AFullDiskLeavesTheOldPictureWhole)
{
    WriteBytes(startFolder("map.png"), "old picture");
    // Ignored here, so ignored in the child too: a write past the limit then
    // fails instead of ending the program.
    const auto before = std::signal(SIGXFSZ, SIG_IGN);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(startFolder());
    process.start(QStringLiteral("prlimit"),
                  {QStringLiteral("--fsize=2000"), Program, QStringLiteral("--picture"), QStringLiteral("VLTRACK1"),
                   QStringLiteral("map.png"), tracks(), QStringLiteral("--elements")});
    ASSERT_TRUE(process.waitForFinished(60000));
    std::signal(SIGXFSZ, before);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 4) << err.toStdString();
    EXPECT_EQ(OwnLines(err),
              QStringList{"vellomar: cannot write the file " + startFolder("map.png") + ": File too large"});
    EXPECT_EQ(ReadBytes(startFolder("map.png")), "old picture");
    EXPECT_EQ(FolderEntries(startFolder()), QStringList{"map.png"});
}

// The README's pictures of the sample track are what --picture writes of it.
TEST_F(PictureFolder, TheReadmesPicturesAreThoseOfTheSampleTrack)
{
    const LimitedTrack track = ReadSlotTrackIn(tracks());
    EXPECT_TRUE(Read(QStringLiteral(VL_DOC_DIR "/vltrack1-colour.png")) == TrackPicture(track, false, false));
    EXPECT_TRUE(Read(QStringLiteral(VL_DOC_DIR "/vltrack1-calculator.png")) == TrackPicture(track, true, false));
}

} // namespace
