// One language per channel: each failure a user can meet, run through the
// command line (its line on standard error) and through the window (its
// error box). No command-line message holds French and no window message
// English: each channel words the failure from its own table.
#include "AppTestSupport.h"
#include "WindowFixture.h"

#include "app/LinkMessages.h"
#include "packer/ProgramFile.h"
#include "platform/Failure.h"
#include "track/ExportBlock.h"
#include "window/ExportWatch.h"
#include "window/LinkMessages.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <sys/stat.h>

#include <functional>

namespace {

// French: its accented letters, its guillemets, its most common words.
bool LooksFrench(const QString &text)
{
    static const QRegularExpression french(
        QStringLiteral("[éèêëàâçùûôîï«»]|\\b(le|la|les|du|des|un|une|est|pas|fichier|dossier|impossible|erreur|"
                       "aucun|n'est|d'un|d'une|d'ouvrir|l'utilisateur|réessayez|vérifiez)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return french.match(text).hasMatch();
}

// English: its most common words, which no French sentence of ours holds.
bool LooksEnglish(const QString &text)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(the|is|not|cannot|does|file|folder|holds|line|integer|an|of|to|and|try|again|"
                       "calculator|error|no|bad)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return english.match(text).hasMatch();
}

TEST(Languages, TheDetectorsTellTheTwoApart)
{
    EXPECT_TRUE(LooksFrench("Impossible d'ouvrir le fichier VLTRACK5.vlt"));
    EXPECT_TRUE(LooksFrench("Aucun émulateur n'est branché sur le lien virtuel."));
    EXPECT_FALSE(LooksFrench("cannot open the file /x/VLTRACK5.vlt: No such file or directory"));
    EXPECT_TRUE(LooksEnglish("cannot open the file /x/VLTRACK5.vlt: No such file or directory"));
    EXPECT_TRUE(LooksEnglish("ring.vlt is not the track file of a slot (VLTRACK0.vlt to VLTRACKZ.vlt)"));
    EXPECT_FALSE(LooksEnglish("'6 4' n'est pas une valeur entière correcte"));
}

// Every kind of failure in each channel's table.
TEST(Languages, EachKindOfFailureIsWordedInTheLanguageOfItsChannel)
{
    const FailureDetails details{.file = "VLTRACK5.vlt",
                                 .path = "/home/player/tracks/VLTRACK5.vlt",
                                 .reason = ": No such file or directory",
                                 .value = "1x",
                                 .field = "car 1's x",
                                 .number = 41,
                                 .line = 34};
    for (const FailureKind kind : AllFailureKinds) {
        if (kind == FailureKind::Text)
            continue; // worded where it is raised, for the one channel that meets it
        SCOPED_TRACE(int(kind));
        const QString window = WindowText(kind, details), line = CommandLineText(kind, details);
        EXPECT_FALSE(window.isEmpty());
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(LooksEnglish(window)) << window.toStdString();
        EXPECT_FALSE(LooksFrench(line)) << line.toStdString();
    }
}

// Every failure of a transfer with the calculator, from the link's tables.
TEST(Languages, EachLinkFailureIsWordedInTheLanguageOfItsChannel)
{
    for (int fault = 0; fault <= int(LinkFault::Cancelled); ++fault) {
        for (const CableHint hint : {CableHint::PlugIn, CableHint::StartEmulator}) {
            LinkProblem problem;
            problem.fault = LinkFault(fault);
            problem.program = "VLTRACK1";
            problem.code = 4;
            problem.hint = hint;
            problem.packet = PacketFault::ShortError;
            SCOPED_TRACE(fault);
            const QString window = LinkFailureMessage(problem), line = LinkFailureText(problem);
            EXPECT_FALSE(LooksFrench(line)) << line.toStdString();
            // The libraries' own words (here none: their code) stay as they are.
            EXPECT_FALSE(LooksEnglish(window)) << window.toStdString();
        }
    }
}

// The same bad files through both channels: the window opened on the file,
// and the command line's run on it.
class BothChannels : public WindowStart {
protected:
    void SetUp() override
    {
        WindowStart::SetUp();
        ASSERT_TRUE(m_tracks.isValid() && m_out.isValid());
        QDir::setCurrent(m_tracks.path());
    }
    QString track(const QString &name) const { return m_tracks.filePath(name); }
    QString tracks() const { return m_tracks.path(); }
    QString out() const { return m_out.path(); }

private:
    QTemporaryDir m_tracks, m_out;
};

TEST_F(BothChannels, EachFailureIsEnglishOnTheCommandLineAndFrenchInTheWindow)
{
    // Track files: missing, a folder, a named pipe, too large, a field that
    // is no integer; a name that is no slot's; a folder that is not there;
    // program files: not a program, a program that holds no track.
    QByteArray sample = ReadBytes(SampleTrack);
    ASSERT_TRUE(QDir(tracks()).mkdir("VLTRACK3.vlt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(track("VLTRACK4.vlt")).constData(), 0644), 0);
    WriteBytes(track("VLTRACK5.vlt"), QByteArray(2 * 1024 * 1024, '0'));
    WriteBytes(track("VLTRACK6.vlt"), QByteArray(sample).replace(0, 3, "1x "));
    WriteBytes(track("ring.vlt"), sample);
    WriteBytes(track("VLTRACK7.8xp"), "not a program\n");
    WriteProtectedProgram(track("VLTRACK8.8xp").toStdString(), "VLTRACK8", std::vector<uint8_t>(100, 1));
    struct Case {
        QString argument;     // for the window (none: a folder, which the window enters)
        QStringList command;  // for the command line
    };
    const Case cases[] = {
        {track("VLTRACK2.vlt"), {"--check", "VLTRACK2", tracks()}},
        {{}, {"--export", "VLTRACK3", tracks()}},
        {track("VLTRACK4.vlt"), {"--picture", "VLTRACK4", out() + "/map.png", tracks()}},
        {track("VLTRACK5.vlt"), {"--check", "VLTRACK5", tracks()}},
        {track("VLTRACK6.vlt"), {"--check", "VLTRACK6", tracks()}},
        {track("ring.vlt"), {"--check", "VLTRACK9", tracks() + "/missing"}},
        {track("missing/VLTRACK1.vlt"), {"--import", track("missing/VLTRACK1.8xp"), out()}},
        {track("VLTRACK7.8xp"), {"--import", track("VLTRACK7.8xp"), out()}},
        {track("VLTRACK8.8xp"), {"--send", track("VLTRACK8.8xp"), "--cable", "tie"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        if (!c.argument.isEmpty()) {
            boxes.clear();
            errorLines.clear();
            start(c.argument);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_FALSE(LooksEnglish(boxes[0])) << boxes[0].toStdString();
            ASSERT_EQ(errorLines.size(), 1);
            EXPECT_FALSE(LooksFrench(errorLines[0])) << errorLines[0].toStdString();
            form.reset();
            QDir::setCurrent(tracks());
        }

        const ProgramRun run = RunProgram(c.command, tracks());
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(LooksFrench(run.err)) << run.err.toStdString();
    }
}

// What asm.bat can come to, through the window's "Export -> .8xp" and
// through --export, with the same script in the folder.
TEST_F(BothChannels, EachOutcomeOfAnExportIsEnglishOnTheCommandLineAndFrenchInTheWindow)
{
    WriteBytes(track("VLTRACK1.vlt"), ReadBytes(SampleTrack)); // for the command line
    const std::vector<uint8_t> otherTrack(100, 1);
    WriteProtectedProgram(track("named2.8xp").toStdString(), "VLTRACK2", std::vector<uint8_t>(ExportBlockBytes, 0));
    WriteProtectedProgram(track("short1.8xp").toStdString(), "VLTRACK1", otherTrack);
    const struct {
        const char *what;
        QByteArray script;
        const char *says; // in the window
    } cases[] = {
        {"it fails", "#!/bin/sh\nexit 3\n", "a échoué (code 3)"},
        {"the disk is full", "#!/bin/sh\nexit 74\n", "le disque est plein"},
        {"it is killed", "#!/bin/sh\nkill -KILL $$\n", "s'est arrêté avant la fin"},
        {"it takes too long", "#!/bin/sh\nsleep 30\n", "n'a pas fini en 1 secondes"},
        {"its interpreter is missing", "#!/no/such/shell\n", "ne démarre pas : le programme qui doit le lire"},
        {"it leaves nothing", "#!/bin/sh\nexit 0\n", "il n'y en a aucun"},
        {"it leaves an older file", "#!/bin/sh\ncp short1.8xp VLTRACK1.8xp\ntouch -d 2001-01-01 VLTRACK1.8xp\n",
         "plus ancien que l'export"},
        {"it leaves no program file", "#!/bin/sh\necho junk > VLTRACK1.8xp\n", "n'est pas un fichier programme"},
        {"it leaves another program", "#!/bin/sh\ncp named2.8xp VLTRACK1.8xp\n",
         "contient le programme VLTRACK2 au lieu de VLTRACK1"},
        {"it leaves another track", "#!/bin/sh\ncp short1.8xp VLTRACK1.8xp\n", "ne contient pas le circuit exporté"},
    };
    qputenv("VELLOMAR_ASM_TIME_LIMIT", "1");
    struct Unset {
        ~Unset() { qunsetenv("VELLOMAR_ASM_TIME_LIMIT"); }
    } unset;
    start(QString());
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText(QStringLiteral("VLTRACK1")));
    const auto waitFor = [](const std::function<bool()> &done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(track("VLTRACK1.8xp"));
        WriteBytes(track("asm.bat"), c.script);
        ASSERT_TRUE(QFile::setPermissions(track("asm.bat"), QFile::permissions(track("asm.bat")) | QFile::ExeOwner));

        boxes.clear();
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        ASSERT_TRUE(waitFor([this] { return !form->ExportRun->running() && !boxes.isEmpty(); }));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.says))) << boxes[0].toStdString();
        EXPECT_FALSE(LooksEnglish(boxes[0])) << boxes[0].toStdString();

        QFile::remove(track("VLTRACK1.8xp"));
        const ProgramRun run = RunProgram({"--export", "VLTRACK1", tracks()}, tracks(), false,
                                          {"VELLOMAR_ASM_TIME_LIMIT=1"});
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.err.contains("asm.bat") || run.err.contains("VLTRACK1.8xp")) << run.err.toStdString();
        EXPECT_FALSE(LooksFrench(run.err)) << run.err.toStdString();
    }
}

} // namespace
