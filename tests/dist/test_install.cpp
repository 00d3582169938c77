// An install into a temporary prefix, as `cmake --install` makes it: each
// file in its place, the desktop entry, the metainfo and the MIME type
// accepted by their validators and readers, the icons pixel for pixel, and
// the installed asm.bat packing a listing with the packer beside it.
#include "assets/Assets.h"

#include <QDirIterator>
#include <QFile>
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

struct ProgramRun {
    int status;
    QString output;
};

// Runs a program to its end; status -1 when it could not start or crashed.
ProgramRun RunProgram(const QString &program, const QStringList &args, const QString &folder = {},
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, args);
    if (!process.waitForFinished(120000))
        return {-1, program + ": " + process.errorString()};
    const QString output = QString::fromLocal8Bit(process.readAll());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Installed : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        s_install = RunProgram(QStringLiteral(VL_CMAKE_COMMAND),
                               {"--install", QStringLiteral(VL_BUILD_DIR), "--prefix", s_prefix->path()});
    }
    static void TearDownTestSuite() { s_prefix.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_prefix->isValid());
        ASSERT_EQ(s_install.status, 0) << s_install.output.toStdString();
    }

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
        "share/doc/vellomar/changelog.Debian.gz",
        "share/doc/vellomar/copyright",
        "share/lintian/overrides/vellomar",
        "share/man/man1/vellomar.1.gz",
        "share/metainfo/" + AppId + ".metainfo.xml",
        "share/mime/packages/" + AppId + ".xml",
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
    const ProgramRun check = RunProgram("desktop-file-validate", {entry});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    EXPECT_EQ(check.output, QString()) << "no warning nor hint";

    const QStringList lines = QString::fromUtf8(ReadAll(entry)).split(u'\n');
    EXPECT_TRUE(lines.contains("Exec=vellomar %f"));
    EXPECT_TRUE(lines.contains("Icon=" + AppId));
    // Track files and calculator program files open in the editor.
    EXPECT_TRUE(lines.contains("MimeType=" + TrackType + ";" + ProgramType + ";"));
    EXPECT_TRUE(lines.contains("Name=Vellomar Track Editor"));
}

TEST_F(Installed, MetainfoValidatesAndLaunchesTheInstalledEntry)
{
    const QString metainfo = path("share/metainfo/" + AppId + ".metainfo.xml");
    const ProgramRun check = RunProgram("appstreamcli", {"validate", "--pedantic", "--no-net", metainfo});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    // Not even a pedantic note: the only line is the verdict.
    EXPECT_EQ(check.output.trimmed(), QStringLiteral("✔ Validation was successful.")) << check.output.toStdString();
    const QByteArray text = ReadAll(metainfo);
    EXPECT_TRUE(text.contains("<id>" + AppId.toUtf8() + "</id>"));
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + AppId.toUtf8() + ".desktop</launchable>"));
    EXPECT_TRUE(text.contains("<mediatype>" + TrackType.toUtf8() + "</mediatype>"));
    EXPECT_TRUE(text.contains("<mediatype>" + ProgramType.toUtf8() + "</mediatype>"));
    EXPECT_TRUE(text.contains("<project_license>MIT</project_license>"));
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
        const ProgramRun unpacked = RunProgram("gzip", {"-dc", path(c.installed)});
        EXPECT_EQ(unpacked.status, 0) << c.installed.toStdString();
        const QByteArray built = ReadAll(c.built);
        EXPECT_FALSE(built.isEmpty()) << c.built.toStdString();
        EXPECT_EQ(unpacked.output.toUtf8(), built) << c.installed.toStdString();
    }
    // The changelog's entry is the package's version.
    EXPECT_TRUE(ReadAll(VL_BUILD_DIR "/dist/changelog.Debian").startsWith("vellomar (" VL_VERSION "-1) unstable;"));
}

TEST_F(Installed, TheLicenceIsNamedInTheCopyrightFile)
{
    const QString copyright = QString::fromUtf8(ReadAll(path("share/doc/vellomar/copyright")));
    EXPECT_TRUE(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nFiles: *\nCopyright: 2026 The Vellomar Track Editor developers\nLicense: MIT\n"));
    // The licence text is the one of the source tree, line for line.
    const QStringList licence = QString::fromUtf8(ReadAll(VL_SOURCE_DIR "/LICENSE")).split(u'\n');
    const qsizetype from = licence.indexOf(QRegularExpression("^Permission is hereby granted.*"));
    ASSERT_GT(from, 0);
    for (qsizetype i = from; i < licence.size(); ++i) {
        if (!licence[i].isEmpty()) {
            EXPECT_TRUE(copyright.contains("\n " + licence[i] + "\n")) << licence[i].toStdString();
        }
    }
}

TEST_F(Installed, MimeTypesNameTrackFilesAsTextAndProgramFiles)
{
    // The database is built in a copy, so the install itself stays as made.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir().mkpath(data.filePath("mime/packages")));
    const QString package = path("share/mime/packages/" + AppId + ".xml");
    ASSERT_TRUE(QFile::copy(package, data.filePath("mime/packages/" + AppId + ".xml")));

    const ProgramRun wellFormed = RunProgram("xmllint", {"--noout", package});
    EXPECT_EQ(wellFormed.status, 0) << wellFormed.output.toStdString();
    const ProgramRun update = RunProgram("update-mime-database", {"-V", data.filePath("mime")});
    ASSERT_EQ(update.status, 0) << update.output.toStdString();
    EXPECT_FALSE(update.output.contains("nvalid")) << update.output.toStdString();
    EXPECT_FALSE(update.output.contains("nknown")) << update.output.toStdString();

    const QStringList globs = QString::fromUtf8(ReadAll(data.filePath("mime/globs2"))).split(u'\n');
    EXPECT_TRUE(globs.contains("50:" + TrackType + ":*.vlt")) << globs.join(u'|').toStdString();
    const QStringList parents = QString::fromUtf8(ReadAll(data.filePath("mime/subclasses"))).split(u'\n');
    EXPECT_TRUE(parents.contains(TrackType + " text/plain"));

    // Qt reads the database where a desktop would find it.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()) + ":/usr/share");
    const QMimeType type = QMimeDatabase().mimeTypeForFile("VLTRACK0.vlt", QMimeDatabase::MatchExtension);
    EXPECT_EQ(type.name(), TrackType);
    EXPECT_TRUE(type.inherits("text/plain"));
    EXPECT_EQ(type.comment(), "Vellomar track");

    // Calculator program files: by their name and by their signature.
    EXPECT_TRUE(globs.contains("50:" + ProgramType + ":*.8xp")) << globs.join(u'|').toStdString();
    const QMimeType program = QMimeDatabase().mimeTypeForFile("VLTRACK0.8xp", QMimeDatabase::MatchExtension);
    EXPECT_EQ(program.name(), ProgramType);
    EXPECT_EQ(program.comment(), "TI-83 Plus program");
    const QByteArray header = QByteArray("**TI83F*\x1a\x0a\x00", 11) + QByteArray(42, ' ');
    EXPECT_EQ(QMimeDatabase().mimeTypeForData(header).name(), ProgramType) << "by its signature";
    EXPECT_NE(QMimeDatabase().mimeTypeForData(QByteArray("**TI83*\x1a\x0a\x00", 10)).name(), ProgramType)
        << "another calculator's file";
}

TEST_F(Installed, IconsAreTheDrawingsWithEachPixelASquare)
{
    struct Case {
        int size;
        QImage drawing;
    };
    const Case cases[] = {
        {16, WindowIcon()}, {32, ProgramIcon()}, {64, ProgramIcon()}, {128, ProgramIcon()}, {256, ProgramIcon()},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(c.size).arg(AppId));
        const QImage icon = QImage(file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(c.size, c.size)) << file.toStdString();
        const int scale = c.size / c.drawing.width();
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
    ASSERT_TRUE(QFile::copy(QStringLiteral(VL_PACKER_DATA_DIR "/VLTRACK7.asm"), folder.filePath("VLTRACK7.asm")));
    // No packer of the build on PATH: only the one of the install can serve.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", "/usr/bin:/bin");
    const ProgramRun run = RunProgram(path("libexec/vellomar/asm.bat"), {"VLTRACK7"}, folder.path(), env);
    ASSERT_EQ(run.status, 0) << run.output.toStdString();
    const QByteArray program = ReadAll(folder.filePath("VLTRACK7.8xp"));
    EXPECT_TRUE(program.startsWith("**TI83F*")) << program.left(16).toHex().toStdString();
    EXPECT_TRUE(program.contains("VLTRACK7"));
}

TEST_F(Installed, TheProgramLoadsItsModulesFromTheInstallAlone)
{
    // The installed program looks for its modules in the install alone,
    // relative to itself, so any prefix finds its own.
    const ProgramRun headers = RunProgram(QStringLiteral(VL_READELF), {"-d", path("bin/vellomar")});
    ASSERT_EQ(headers.status, 0) << headers.output.toStdString();
    const QRegularExpressionMatch paths = QRegularExpression(R"(\((?:RUNPATH|RPATH)\)[^\[]*\[([^\]]*)\])").match(headers.output);
    ASSERT_TRUE(paths.hasMatch()) << headers.output.toStdString();
    EXPECT_EQ(paths.captured(1), "$ORIGIN/../" + ModuleFolder);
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
