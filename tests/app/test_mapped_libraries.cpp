// What each run maps, read from /proc/self/maps at its end (a preloaded
// library writes the list): the runs without a window map Qt Core and what
// their job needs, never the drawing, widget, bus, display, GL or font
// libraries; --picture maps Qt Gui, never the widgets or the X platform.
#include "AppTestSupport.h"

#include "tests/link/harness/VirtualCalculator.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Libraries by the start of their file name ("libX11" is libX11.so.6, not
// libX11-xcb.so.1; "libxcb-" is every X protocol extension library).
const QStringList DrawingAndDisplay = {
    "libQt6Gui.",  "libQt6Widgets.", "libQt6DBus.",  "libdbus-1.",   "libQt6XcbQpa.", "libX11.",
    "libX11-xcb.", "libxcb.",        "libxcb-",      "libXau.",      "libXdmcp.",     "libxkbcommon.",
    "libxkbcommon-x11.", "libGL",    "libEGL.",      "libOpenGL.",   "libfontconfig.", "libfreetype.",
    "libharfbuzz.", "libgraphite2.", "libpng16.",    "vellomar-window.so", "vellomar-picture.so",
};
// What --picture never maps: the widgets, the window and the X platform.
const QStringList WidgetsAndX = {
    "libQt6Widgets.", "vellomar-window.so", "libQt6XcbQpa.", "libqxcb.", "libX11-xcb.", "libxcb-", "libxkbcommon-x11.",
};

// Runs the program and returns the status and the file names it mapped.
struct MappedRun {
    ProgramRun run;
    QStringList mapped; // file names without their folders
    QStringList folders; // Qt plugin folders among them ("platforms", "imageformats")
};

MappedRun RunMapped(const QStringList &arguments, const QString &folder)
{
    QTemporaryDir maps;
    EXPECT_TRUE(maps.isValid());
    const QString list = maps.filePath("maps");
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    MappedRun mapped;
    mapped.run = RunProgram(arguments, folder, true,
                            {"LD_PRELOAD=" VL_MAPS_AT_EXIT, "VL_MAPS_FILE=" + list,
                             "ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0"});
    const QStringList lines = QString::fromLocal8Bit(ReadBytes(list)).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.isEmpty()) << "no list of mapped files: " << arguments.join(u' ').toStdString();
    QSet<QString> names, folders;
    for (const QString &line : lines) {
        const QFileInfo file(line.trimmed());
        names.insert(file.fileName());
        folders.insert(file.dir().dirName());
    }
    mapped.mapped = names.values();
    mapped.folders = folders.values();
    return mapped;
}

QStringList Matching(const QStringList &names, const QStringList &starts)
{
    QStringList found;
    for (const QString &name : names)
        for (const QString &start : starts)
            if (name.startsWith(start))
                found << name;
    return found;
}

// A folder with the sample track exported as VLTRACK1.8xp.
class MappedLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFile::copy(SampleTrack, path("VLTRACK1.vlt")));
        const ProgramRun exported = RunProgram({"--export", "VLTRACK1"}, folder());
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    }
    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

TEST_F(MappedLibraries, RunsWithoutAWindowMapNoDrawingWidgetOrDisplayLibrary)
{
    QTemporaryDir imported;
    ASSERT_TRUE(imported.isValid());
    const struct {
        const char *what;
        QStringList arguments;
        int status;
        QStringList needed; // what the job itself maps
    } cases[] = {
        {"check", {"--check", "VLTRACK1", "--ticks", "1"}, 0, {"libQt6Core."}},
        {"check, laps missed", {"--check", "VLTRACK1", "--ticks", "1", "--laps", "1"}, 8, {"libQt6Core."}},
        {"export", {"--export", "VLTRACK1"}, 0, {"libQt6Core."}},
        {"import", {"--import", path("VLTRACK1.8xp"), imported.path()}, 0, {"libQt6Core."}},
        {"usage", {"--check"}, 2, {"libQt6Core."}},
        {"help", {"--help"}, 0, {"libQt6Core."}},
        // The calculator libraries live in the link's helper process.
        {"send", {"--send", "VLTRACK1", "--cable", "tie"}, 0, {"libQt6Core."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<VirtualCalculator> calculator;
        if (c.arguments.contains("--send"))
            calculator.emplace("ti83p", "store");
        const MappedRun run = RunMapped(c.arguments, folder());
        if (calculator)
            calculator->finish();
        EXPECT_EQ(run.run.status, c.status) << run.run.err.toStdString();
        EXPECT_EQ(Matching(run.mapped, DrawingAndDisplay), QStringList()) << run.mapped.join(u' ').toStdString();
        EXPECT_FALSE(run.folders.contains("platforms")) << "a window platform";
        EXPECT_FALSE(run.folders.contains("imageformats")) << "a picture format";
        for (const QString &needed : c.needed)
            EXPECT_EQ(Matching(run.mapped, {needed}).size(), 1) << needed.toStdString();
    }
    EXPECT_TRUE(QFile::exists(imported.filePath("VLTRACK1.vlt")));
}

TEST_F(MappedLibraries, APictureMapsTheDrawingLibraryButNoWidgetsAndNoX)
{
    const struct {
        const char *what;
        QStringList arguments;
        bool platform; // the offscreen platform, for the overlay's fonts
    } cases[] = {
        {"tiles", {"--picture", "VLTRACK1", "tiles.png"}, false},
        {"calculator view", {"--picture", "VLTRACK1", "calculator.png", "--calculator"}, false},
        {"elements", {"--picture", "VLTRACK1", "elements.png", "--elements"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MappedRun run = RunMapped(c.arguments, folder());
        EXPECT_EQ(run.run.status, 0) << run.run.err.toStdString();
        EXPECT_EQ(Matching(run.mapped, {"libQt6Gui.", "vellomar-picture.so"}).size(), 2)
            << run.mapped.join(u' ').toStdString();
        EXPECT_EQ(Matching(run.mapped, WidgetsAndX), QStringList()) << run.mapped.join(u' ').toStdString();
        EXPECT_EQ(Matching(run.mapped, {"libqoffscreen."}).size(), c.platform ? 1 : 0);
        EXPECT_EQ(run.folders.contains("platforms"), c.platform);
        EXPECT_TRUE(QFile::exists(path(c.arguments[2])));
    }
}

} // namespace
