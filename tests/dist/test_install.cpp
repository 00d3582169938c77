// An install into a temporary prefix, as `cmake --install` makes it: each
// file in its place, the desktop entry, the metainfo and the MIME type
// accepted by their validators and readers, the icons pixel for pixel, and
// the installed asm.bat packing a listing with the packer beside it.
#include "assets/Assets.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString AppId = QStringLiteral(VL_APP_ID);
const QString TrackType = QStringLiteral(VL_TRACK_MIME_TYPE);
const QString ProgramType = QStringLiteral(VL_PROGRAM_MIME_TYPE);
const QString ModuleFolder = QStringLiteral(VL_MODULE_FOLDER);

// Status is the exit code or -1. Output holds standard output and standard error together or, when
// the wait failed, the program's name with Qt's error text.
struct ProgramRun {
    int status;
    QString output;
};

// Runs a program to its end; status -1 when it could not start or crashed.
ProgramRun RunProgram(const QString &program, const QStringList &args, const QString &folder = {},
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    // With the channels merged, a warning on standard error lands in output too, so a test that
    // demands exact output also catches it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(env);
    // An empty folder leaves the program in the working directory of the test itself.
    process.setWorkingDirectory(folder);
    process.start(program, args);
    // False comes back for a program that never started and also for one still running after 120
    // seconds; the destructor of process then kills the latter on the way out.
    if (!process.waitForFinished(120000))
        return {-1, program + ": " + process.errorString()};
    const QString output = QString::fromLocal8Bit(process.readAll());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

// A file that cannot be opened reads as empty, so checks for contained text fail by themselves,
// while a comparison of two files needs its own check for emptiness.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tests share one install, made once for the suite. They must leave the prefix as it is,
// because the test of the file list fails on any file left there.
class Installed : public testing::Test {
protected:
    // Only records how the install went; SetUp judges the result before each test, so the
    // installer's output appears with every test it stops.
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        s_install = RunProgram(QStringLiteral(VL_CMAKE_COMMAND),
                               {"--install", QStringLiteral(VL_BUILD_DIR), "--prefix", s_prefix->path()});
    }
    // Destroying the QTemporaryDir removes the whole prefix from the disk.
    static void TearDownTestSuite() { s_prefix.reset(); }
    // A fatal failure here keeps the test's body from running, so no test looks into a prefix that
    // was not made or not filled.
    void SetUp() override
    {
        ASSERT_TRUE(s_prefix->isValid());
        ASSERT_EQ(s_install.status, 0) << s_install.output.toStdString();
    }

    // Takes a path relative to the prefix; an empty one gives the prefix folder itself, where the
    // file listing starts.
    static QString path(const QString &relative) { return s_prefix->filePath(relative); }

private:
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    static inline ProgramRun s_install;
};

TEST_F(Installed, EachFileInItsPlaceAndNothingElse)
{
    QStringList expected = {
        "bin/vellomar",
        ModuleFolder + "/vellomar-picture.so",
        ModuleFolder + "/vellomar-window.so",
        "libexec/vellomar/asm.bat",
        "libexec/vellomar/vellomar-link",
        "libexec/vellomar/vellomar-pack",
        "share/applications/" + AppId + ".desktop",
        "share/doc/vellomar/README.md",
        "share/doc/vellomar/changelog.Debian.gz",
        "share/doc/vellomar/copyright",
        "share/doc/vellomar/pictures/vltrack1-calculator.png",
        "share/doc/vellomar/pictures/vltrack1-colour.png",
        "share/lintian/overrides/vellomar",
        "share/man/man1/vellomar.1.gz",
        "share/metainfo/" + AppId + ".metainfo.xml",
        "share/mime/packages/" + AppId + ".xml",
        "share/vellomar/examples/VLTRACK1.vlt",
    };
    for (const int size : {16, 32, 64, 128, 256})
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    expected.sort();

    QStringList found;
    QDirIterator it(path({}), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(path({})).relativeFilePath(it.next());
    found.sort();
    EXPECT_EQ(found, expected);

    for (const char *program :
         {"bin/vellomar", "libexec/vellomar/asm.bat", "libexec/vellomar/vellomar-pack", "libexec/vellomar/vellomar-link"})
        EXPECT_TRUE(QFileInfo(path(program)).isExecutable()) << program;
}

TEST_F(Installed, DesktopEntryValidatesAndOpensTracksThroughTheFileForm)
{
    const QString entry = path("share/applications/" + AppId + ".desktop");
    // The validator can print a hint and still exit with 0, which is why its status and its output
    // are both checked.
    const ProgramRun check = RunProgram("desktop-file-validate", {entry});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    EXPECT_EQ(check.output, QString()) << "no warning nor hint";

    // Split into lines, the entry is searched for whole lines: an Exec line with one more argument
    // would not match.
    const QStringList lines = QString::fromUtf8(ReadAll(entry)).split(u'\n');
    EXPECT_TRUE(lines.contains("Exec=vellomar %f"));
    // The icon is named without folder or extension, so this name has to equal the base name of
    // the installed PNG files.
    EXPECT_TRUE(lines.contains("Icon=" + AppId));
    // Track files and calculator program files open in the editor.
    EXPECT_TRUE(lines.contains("MimeType=" + TrackType + ";" + ProgramType + ";"));
    EXPECT_TRUE(lines.contains("Name=Vellomar Track Editor"));
}

TEST_F(Installed, MetainfoValidatesAndLaunchesTheInstalledEntry)
{
    const QString metainfo = path("share/metainfo/" + AppId + ".metainfo.xml");
    // Without network access the verdict does not hang on whether the addresses in the metainfo
    // can be reached.
    const ProgramRun check = RunProgram("appstreamcli", {"validate", "--pedantic", "--no-net", metainfo});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    // Not even a pedantic note: the only line is the verdict.
    EXPECT_EQ(check.output.trimmed(), QStringLiteral("✔ Validation was successful.")) << check.output.toStdString();
    const QByteArray text = ReadAll(metainfo);
    EXPECT_TRUE(text.contains("<id>" + AppId.toUtf8() + "</id>"));
    // The launchable has to name the installed desktop file, so both are built from the same id.
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + AppId.toUtf8() + ".desktop</launchable>"));
    EXPECT_TRUE(text.contains("<mediatype>" + TrackType.toUtf8() + "</mediatype>"));
    EXPECT_TRUE(text.contains("<mediatype>" + ProgramType.toUtf8() + "</mediatype>"));
    EXPECT_TRUE(text.contains("<project_license>MIT</project_license>"));
    // The closing quote belongs to the search: without it a version 1.2 would also be found in
    // 1.20.
    EXPECT_TRUE(text.contains("<release version=\"" VL_VERSION "\""));
}

TEST_F(Installed, TheManualPageAndChangelogAreTheBuildsCompressed)
{
    struct Case {
        QString installed, built;
    };
    const Case cases[] = {
        {"share/man/man1/vellomar.1.gz", VL_BUILD_DIR "/vellomar.1"},
        {"share/doc/vellomar/changelog.Debian.gz", VL_BUILD_DIR "/dist/changelog.Debian"},
    };
    for (const Case &c : cases) {
        // The -dc options unpack to standard output and leave the installed file alone. A
        // complaint from gzip would be mixed into the output and spoil the comparison.
        const ProgramRun unpacked = RunProgram("gzip", {"-dc", path(c.installed)});
        EXPECT_EQ(unpacked.status, 0) << c.installed.toStdString();
        const QByteArray built = ReadAll(c.built);
        // An unreadable file of the build reads as empty and could otherwise pass as equal to an
        // empty installed one.
        EXPECT_FALSE(built.isEmpty()) << c.built.toStdString();
        EXPECT_EQ(unpacked.output.toUtf8(), built) << c.installed.toStdString();
    }
    // The changelog's entry is the package's version.
    EXPECT_TRUE(ReadAll(VL_BUILD_DIR "/dist/changelog.Debian").startsWith("vellomar (" VL_VERSION "-1) unstable;"));
}

// The README where Debian keeps documents, its pictures beside it, and the
// sample track, each the source tree's own; the sample is a track to start
// with: a copy of it in a folder of one's own drives its laps.
TEST_F(Installed, TheReadmeAndTheSampleTrackAreTheSourcesOwn)
{
    const struct {
        QString installed, source;
    } files[] = {
        {"share/doc/vellomar/README.md", VL_SOURCE_DIR "/README.md"},
        {"share/doc/vellomar/pictures/vltrack1-colour.png", VL_SOURCE_DIR "/pictures/vltrack1-colour.png"},
        {"share/doc/vellomar/pictures/vltrack1-calculator.png", VL_SOURCE_DIR "/pictures/vltrack1-calculator.png"},
        {"share/vellomar/examples/VLTRACK1.vlt", VL_SOURCE_DIR "/examples/VLTRACK1.vlt"},
    };
    for (const auto &file : files) {
        const QByteArray source = ReadAll(file.source);
        EXPECT_FALSE(source.isEmpty()) << file.source.toStdString();
        EXPECT_EQ(ReadAll(path(file.installed)), source) << file.installed.toStdString();
    }
    // Every picture the README shows lies where it points.
    const QString readme = QString::fromUtf8(ReadAll(path("share/doc/vellomar/README.md")));
    QRegularExpressionMatchIterator pictures = QRegularExpression("!\\[[^]]*\\]\\(([^)]+)\\)").globalMatch(readme);
    int shown = 0;
    for (; pictures.hasNext(); ++shown) {
        const QString picture = pictures.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(path("share/doc/vellomar/" + picture))) << picture.toStdString();
    }
    EXPECT_GT(shown, 0);

    QTemporaryDir tracks;
    ASSERT_TRUE(tracks.isValid());
    ASSERT_TRUE(QFile::copy(path("share/vellomar/examples/VLTRACK1.vlt"), tracks.filePath("VLTRACK1.vlt")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    const ProgramRun check = RunProgram(path("bin/vellomar"), {"--check", "VLTRACK1", tracks.path()}, {}, env);
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
}

TEST_F(Installed, TheLicenceIsNamedInTheCopyrightFile)
{
    const QString copyright = QString::fromUtf8(ReadAll(path("share/doc/vellomar/copyright")));
    EXPECT_TRUE(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nFiles: *\nCopyright: 2026 The Vellomar Track Editor developers\nLicense: MIT\n"));
    // The licence text is the one of the source tree, line for line.
    const QStringList licence = QString::fromUtf8(ReadAll(VL_SOURCE_DIR "/LICENSE")).split(u'\n');
    // On a string list, indexOf wants the expression to match the whole item, hence the trailing
    // .* after the opening words.
    const qsizetype from = licence.indexOf(QRegularExpression("^Permission is hereby granted.*"));
    // Without such a line the index is -1, and the loop below must not start there.
    ASSERT_GT(from, 0);
    for (qsizetype i = from; i < licence.size(); ++i) {
        if (!licence[i].isEmpty()) {
            EXPECT_TRUE(copyright.contains("\n " + licence[i] + "\n")) << licence[i].toStdString();
        }
    }
}

// A stand-in of the calculator link program's own type, as a MIME package
// of the test's database: every calculator program by name and signature.
const char LinkProgramTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-tilp">
    <comment>Calculator file</comment>
    <magic priority="50"><match type="string" offset="0" value="**TI83F*"/></magic>
    <glob pattern="*.8xp"/>
    <glob pattern="*.8xg"/>
  </mime-type>
</mime-info>
)";

// A MIME database of the test's own, built from the installed package (and
// the stand-in of the link program's types when asked), read as Qt reads
// it with nothing else of the machine's: each lookup gives the type, its
// comment and the types it is a kind of.
class OwnMimeDatabase {
public:
    OwnMimeDatabase(const QString &package, bool withLinkProgram)
    {
        const QString packages = m_data.filePath("mime/packages");
        if (!QDir().mkpath(packages) || !QFile::copy(package, packages + "/" + QFileInfo(package).fileName()))
            return;
        if (withLinkProgram) {
            QFile file(packages + "/tilp.xml");
            if (!file.open(QIODevice::WriteOnly) || file.write(LinkProgramTypes) < 0)
                return;
        }
        m_update = RunProgram("update-mime-database", {"-V", m_data.filePath("mime")});
    }

    const ProgramRun &update() const { return m_update; }
    QStringList globs() const { return lines("mime/globs2"); }
    QStringList parents() const { return lines("mime/subclasses"); }

    struct Type {
        QString name, comment;
        QStringList ancestors;
    };
    Type byName(const QString &name) const { return typeOf(name); }
    Type byData(const QByteArray &bytes) const { return typeOf("@" + QString::fromLatin1(bytes.toHex())); }
    bool knows(const QString &type) const { return typeOf("=" + type).name == type; }

private:
    QStringList lines(const QString &file) const
    {
        return QString::fromUtf8(ReadAll(m_data.filePath(file))).split(u'\n');
    }
    QStringList lookup(const QString &argument) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_DIRS", m_data.path());
        env.insert("XDG_DATA_HOME", m_home.path());
        const ProgramRun run = RunProgram(QStringLiteral(VL_MIME_LOOKUP), {argument}, {}, env);
        return run.status == 0 ? run.output.chopped(run.output.endsWith(u'\n') ? 1 : 0).split(u'\t') : QStringList();
    }
    Type typeOf(const QString &argument) const
    {
        const QStringList fields = lookup(argument);
        if (fields.size() != 4)
            return {"(lookup failed)", {}, {}};
        return {fields[1], fields[2], fields[3].split(u',', Qt::SkipEmptyParts)};
    }

    QTemporaryDir m_data, m_home;
    ProgramRun m_update{-1, "not built"};
};

TEST_F(Installed, MimeTypesNameTrackFilesAsTextAndTrackProgramsByTheirSlots)
{
    const QString package = path("share/mime/packages/" + AppId + ".xml");
    const ProgramRun wellFormed = RunProgram("xmllint", {"--noout", package});
    EXPECT_EQ(wellFormed.status, 0) << wellFormed.output.toStdString();
    const QByteArray header = QByteArray("**TI83F*\x1a\x0a\x00", 11) + QByteArray(42, ' ');

    for (const bool withLinkProgram : {false, true}) {
        SCOPED_TRACE(withLinkProgram ? "with the link program's type" : "without the link program's type");
        const OwnMimeDatabase database(package, withLinkProgram);
        ASSERT_EQ(database.update().status, 0) << database.update().output.toStdString();
        EXPECT_FALSE(database.update().output.contains("nvalid")) << database.update().output.toStdString();
        EXPECT_FALSE(database.update().output.contains("nknown")) << database.update().output.toStdString();

        const QStringList globs = database.globs();
        EXPECT_TRUE(globs.contains("50:" + TrackType + ":*.vlt")) << globs.join(u'|').toStdString();
        EXPECT_TRUE(database.parents().contains(TrackType + " text/plain"));
        const OwnMimeDatabase::Type track = database.byName("VLTRACK0.vlt");
        EXPECT_EQ(track.name, TrackType);
        EXPECT_TRUE(track.ancestors.contains("text/plain")) << track.ancestors.join(u',').toStdString();
        EXPECT_EQ(track.comment, "Vellomar track");

        // A track program by its slot's name, upper case as the calculator
        // writes it; no pattern of ours names any other file.
        for (const QString name : {"VLTRACK0.8xp", "VLTRACK9.8xp", "VLTRACKA.8xp", "VLTRACKZ.8xp"}) {
            const OwnMimeDatabase::Type program = database.byName(name);
            EXPECT_EQ(program.name, ProgramType) << name.toStdString();
            EXPECT_EQ(program.comment, "Vellomar track program");
            // A kind of the link program's type, so the link program is
            // offered for it too where that type is installed, and of plain
            // bytes everywhere.
            EXPECT_EQ(program.ancestors, (QStringList{"application/x-tilp", "application/octet-stream"}))
                << name.toStdString();
        }
        EXPECT_EQ(database.knows("application/x-tilp"), withLinkProgram);
        for (const QString &glob : globs) {
            if (glob.contains(ProgramType)) {
                EXPECT_TRUE(QRegularExpression("^50:" + QRegularExpression::escape(ProgramType)
                                               + ":VLTRACK[0-9A-Z]\\.8xp(:cs)?$")
                                .match(glob)
                                .hasMatch())
                    << glob.toStdString();
            }
        }
        for (const QString other : {"PROGRAM.8xp", "VLTRACK10.8xp", "vltrack0.8xp", "VLTRACK0.8XP", "AVLTRACK0.8xp"}) {
            const OwnMimeDatabase::Type type = database.byName(other);
            EXPECT_NE(type.name, ProgramType) << other.toStdString();
            if (withLinkProgram && other.endsWith(".8xp")) {
                EXPECT_EQ(type.name, "application/x-tilp") << other.toStdString();
            }
        }
        // The signature every calculator program shares names no track.
        EXPECT_NE(database.byData(header).name, ProgramType);
        if (withLinkProgram) {
            EXPECT_EQ(database.byData(header).name, "application/x-tilp");
        }
    }
}

TEST_F(Installed, IconsAreTheDrawingsWithEachPixelASquare)
{
    struct Case {
        int size;
        QImage drawing;
    };
    // The smallest size has a drawing of its own; the four others are enlargements of one drawing.
    const Case cases[] = {
        {16, WindowIcon()}, {32, ProgramIcon()}, {64, ProgramIcon()}, {128, ProgramIcon()}, {256, ProgramIcon()},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(c.size).arg(AppId));
        const QImage icon = QImage(file).convertToFormat(QImage::Format_ARGB32);
        // An icon that cannot be read is a null image of size 0 by 0, so it stops here, before its
        // pixels are compared.
        ASSERT_EQ(icon.size(), QSize(c.size, c.size)) << file.toStdString();
        // Whole-number division, so a drawing must be no wider than its icon or scale becomes 0.
        // For a drawing 32 wide at size 128, scale is 4 and the icon's pixel (5, 9) is compared
        // with the drawing's (1, 2).
        const int scale = c.size / c.drawing.width();
        // Unlike pixels are counted and reported once, since a wrong 256 px icon could otherwise
        // bring 65536 failures.
        int wrong = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                wrong += icon.pixel(x, y) != c.drawing.pixel(x / scale, y / scale);
        EXPECT_EQ(wrong, 0) << c.size << " px: pixels unlike the drawing";
    }
    // The corners of the drawings are see-through, and stay so.
    EXPECT_EQ(qAlpha(QImage(path("share/icons/hicolor/256x256/apps/" + AppId + ".png")).pixel(0, 0)), 0);
}

TEST_F(Installed, AsmBatPacksAListingWithThePackerBesideIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The listing is copied because the script runs in its folder and the packed program is
    // expected beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VL_PACKER_DATA_DIR "/VLTRACK7.asm"), folder.filePath("VLTRACK7.asm")));
    // No packer of the build on PATH: only the one of the install can serve.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", "/usr/bin:/bin");
    // The listing is named without its extension: VLTRACK7 stands for VLTRACK7.asm going in and
    // VLTRACK7.8xp coming out.
    const ProgramRun run = RunProgram(path("libexec/vellomar/asm.bat"), {"VLTRACK7"}, folder.path(), env);
    ASSERT_EQ(run.status, 0) << run.output.toStdString();
    const QByteArray program = ReadAll(folder.filePath("VLTRACK7.8xp"));
    EXPECT_TRUE(program.startsWith("**TI83F*")) << program.left(16).toHex().toStdString();
    EXPECT_TRUE(program.contains("VLTRACK7"));
}

// The run path a program's headers name (empty, with a failure, for none).
QString RunPathOf(const QString &program)
{
    const ProgramRun headers = RunProgram(QStringLiteral(VL_READELF), {"-d", program});
    EXPECT_EQ(headers.status, 0) << headers.output.toStdString();
    const QRegularExpressionMatch paths = QRegularExpression(R"(\((?:RUNPATH|RPATH)\)[^\[]*\[([^\]]*)\])").match(headers.output);
    EXPECT_TRUE(paths.hasMatch()) << headers.output.toStdString();
    return paths.captured(1);
}

// The program of the build looks for its libraries and modules as the
// installed one does, in folders named from its own: never in the folder it
// is started in (an empty or relative entry of its run path), where a track
// folder's files could stand in for a library.
TEST(BuiltProgram, SearchesNoFolderRelativeToWhereItIsStarted)
{
    EXPECT_EQ(RunPathOf(QStringLiteral(VL_PROGRAM)), "$ORIGIN/../" + ModuleFolder);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_DEBUG", "libs");
    const ProgramRun run = RunProgram(QStringLiteral(VL_PROGRAM), {"--version"}, folder.path(), env);
    ASSERT_EQ(run.status, 0) << run.output.toStdString();
    int searches = 0;
    const QRegularExpression searchPath(QStringLiteral(R"(search path=(\S*))"));
    for (auto match = searchPath.globalMatch(run.output); match.hasNext();) {
        ++searches;
        for (const QString &entry : match.next().captured(1).split(u':'))
            EXPECT_TRUE(entry.startsWith(u'/')) << "a folder relative to where it starts: '" << entry.toStdString() << "'";
    }
    EXPECT_GT(searches, 0) << run.output.toStdString();
}

TEST_F(Installed, TheProgramLoadsItsModulesFromTheInstallAlone)
{
    // The installed program looks for its modules in the install alone,
    // relative to itself, so any prefix finds its own.
    EXPECT_EQ(RunPathOf(path("bin/vellomar")), "$ORIGIN/../" + ModuleFolder);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VL_SOURCE_DIR "/examples/VLTRACK1.vlt"), folder.filePath("VLTRACK1.vlt")));
    const ProgramRun picture =
        RunProgram(path("bin/vellomar"), {"--picture", "VLTRACK1", "map.png", "--elements"}, folder.path());
    ASSERT_EQ(picture.status, 0) << picture.output.toStdString();
    EXPECT_EQ(QImage(folder.filePath("map.png")).size(), QSize(512, 256));

    // A module that is not there is said in one line, with a failure status.
    ASSERT_TRUE(QFile::rename(path(ModuleFolder + "/vellomar-picture.so"), path(ModuleFolder + "/moved.so")));
    const ProgramRun missing =
        RunProgram(path("bin/vellomar"), {"--picture", "VLTRACK1", "again.png"}, folder.path());
    ASSERT_TRUE(QFile::rename(path(ModuleFolder + "/moved.so"), path(ModuleFolder + "/vellomar-picture.so")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.output.startsWith("vellomar: the program is not installed whole (")) << missing.output.toStdString();
    EXPECT_EQ(missing.output.count('\n'), 1) << missing.output.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("again.png")));
}

} // namespace
