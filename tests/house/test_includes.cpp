// The floors of the house as the sources include each other: platform/
// reaches up to nothing, no history command reaches back into the window,
// and the files of window/ include each other in no loop.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString SourceDir = QStringLiteral(VL_SOURCE_DIR);

// Every source file of a folder (its subfolders too), by its path from the
// top (`root`, the sources' by default), with the project's own files it
// includes.
QMap<QString, QStringList> IncludesIn(const QString &folder, const QString &root = SourceDir)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QMap<QString, QStringList> files;
    QDirIterator it(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile source(file);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
        QStringList included;
        for (const QRegularExpressionMatch &m : include.globalMatch(QString::fromUtf8(source.readAll())))
            included << m.captured(1);
        files.insert(QDir(root).relativeFilePath(file), included);
    }
    return files;
}

TEST(Includes, PlatformIncludesNothingAboveIt)
{
    const QMap<QString, QStringList> files = IncludesIn(QStringLiteral("platform"));
    ASSERT_FALSE(files.isEmpty());
    for (auto it = files.begin(); it != files.end(); ++it)
        for (const QString &included : it.value())
            EXPECT_TRUE(included.startsWith(QStringLiteral("platform/")))
                << it.key().toStdString() << " includes " << included.toStdString();
}

// "<file> includes <header>" for each include of the folder's files that
// reaches into one of the floors it must not know.
QStringList ForbiddenIncludes(const QMap<QString, QStringList> &files, const QStringList &forbiddenFloors)
{
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it)
        for (const QString &included : it.value())
            for (const QString &floor : forbiddenFloors)
                if (included.startsWith(floor + u'/'))
                    found << it.key() + QStringLiteral(" includes ") + included;
    return found;
}

// The link sends program files: it knows nothing of tracks, the window or
// the command line.
const QStringList FloorsTheLinkMustNotKnow = {QStringLiteral("track"), QStringLiteral("window"),
                                              QStringLiteral("app"), QStringLiteral("testdrive")};

TEST(Includes, TheLinkIncludesNothingOfTracks)
{
    const QMap<QString, QStringList> files = IncludesIn(QStringLiteral("link"));
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(ForbiddenIncludes(files, FloorsTheLinkMustNotKnow), QStringList{});
}

// The check sees an include planted into a copy of the link's sources.
TEST(Includes, AnIncludeOfTrackPlantedIntoTheLinkIsFound)
{
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    ASSERT_TRUE(QDir(copy.path()).mkpath(QStringLiteral("link")));
    QDirIterator it(SourceDir + QStringLiteral("/link"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    QString planted;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = copy.filePath(QStringLiteral("link/") + it.fileName());
        ASSERT_TRUE(QFile::copy(file, target));
        if (planted.isEmpty() && file.endsWith(QStringLiteral(".cpp")))
            planted = target;
    }
    ASSERT_FALSE(planted.isEmpty());
    ASSERT_EQ(ForbiddenIncludes(IncludesIn(QStringLiteral("link"), copy.path()), FloorsTheLinkMustNotKnow),
              QStringList{});
    QFile file(planted);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray source = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("  #  include \"track/ExportBlock.h\"\n" + source);
    file.close();
    EXPECT_EQ(ForbiddenIncludes(IncludesIn(QStringLiteral("link"), copy.path()), FloorsTheLinkMustNotKnow),
              QStringList{QDir(copy.path()).relativeFilePath(planted) + QStringLiteral(" includes track/ExportBlock.h")});
}

// The handlers of the one form class (mm.cpp, mm_*.cpp) include mm.h; no
// other file of window/ does, so the history's commands know nothing of the
// window, and no two files of window/ include each other round a loop.
TEST(Includes, WindowFilesIncludeEachOtherInNoLoopAndNoCommandIncludesTheForm)
{
    const QMap<QString, QStringList> files = IncludesIn(QStringLiteral("window"));
    ASSERT_TRUE(files.contains(QStringLiteral("window/TrackHistory.h")));
    const QRegularExpression handlers(QStringLiteral("^window/mm(_[a-z]+)?\\.cpp$"));
    QMap<QString, QStringList> graph; // window/ headers and sources, handlers aside
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (handlers.match(it.key()).hasMatch())
            continue;
        if (it.key() != QStringLiteral("window/mm.h")) {
            EXPECT_FALSE(it.value().contains(QStringLiteral("window/mm.h")))
                << it.key().toStdString() << " includes window/mm.h";
        }
        for (const QString &included : it.value())
            if (included.startsWith(QStringLiteral("window/")))
                graph[it.key()] << included;
    }

    // A depth-first walk: a file met again while it is being walked closes a loop.
    enum class Mark { Walking, Done };
    QMap<QString, Mark> marks;
    QStringList path;
    std::function<void(const QString &)> walk = [&](const QString &file) {
        marks[file] = Mark::Walking;
        path << file;
        for (const QString &next : graph.value(file)) {
            if (marks.value(next, Mark::Done) == Mark::Walking && marks.contains(next))
                ADD_FAILURE() << "an include loop: " << (path.mid(path.indexOf(next)) << next).join(" -> ").toStdString();
            else if (!marks.contains(next))
                walk(next);
        }
        path.removeLast();
        marks[file] = Mark::Done;
    };
    for (const QString &file : graph.keys())
        if (!marks.contains(file))
            walk(file);
}

} // namespace
