// vellomar --check SLOT [FOLDER] [--ticks N]: the test car's checkpoint
// boxes, one line each time it enters one.
#include "AppTestSupport.h"

#include "track/TrackFile.h"

#include <QRegularExpression>

namespace {

struct Entry {
    int64_t tick;
    int checkpoint;
};

std::vector<Entry> Entries(const QString &out)
{
    static const QRegularExpression line(QStringLiteral("^tick (\\d+): checkpoint ([1-4])$"));
    std::vector<Entry> entries;
    for (const QString &text : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        if (m.hasMatch())
            entries.push_back({m.captured(1).toLongLong(), m.captured(2).toInt()});
    }
    return entries;
}

std::vector<int> Checkpoints(const std::vector<Entry> &entries)
{
    std::vector<int> order;
    for (const Entry &e : entries)
        order.push_back(e.checkpoint);
    return order;
}

// A track file of an empty map with these numbers (the order of the file).
QByteArray TrackFileWith(const std::vector<int> &numbers)
{
    QByteArray text;
    for (int row = 0; row < 32; ++row)
        text += QByteArray(192, '0') + "\r\n";
    text += "straight\r\n";
    for (int n : numbers)
        text += QByteArray::number(n) + "\r\n";
    return text;
}

// The sample circuit: car 1 waits on the grid behind the finish lane, so the
// car first crosses the finish lane and then laps it through checkpoints
// 2, 3, 4 and 1, one lap in about 1000 ticks.
TEST(Check, TheSampleTrackIsLappedThroughItsCheckpointsInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SampleTrack, folder.filePath("VLTRACK1.vlt")));
    const ProgramRun run = RunProgram({"--check", "VLTRACK1", folder.path()}, QDir::tempPath());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const std::vector<Entry> entries = Entries(run.out);
    ASSERT_GE(entries.size(), 5u) << run.out.toStdString();
    const std::vector<int> order = Checkpoints(entries);
    EXPECT_EQ(order[0], 1);
    const std::vector<int> firstLap(order.begin() + 1, order.begin() + 5);
    EXPECT_EQ(firstLap, (std::vector<int>{2, 3, 4, 1})) << run.out.toStdString();
    EXPECT_LT(entries[4].tick, 1500);
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].tick, entries[i].tick);
    EXPECT_LE(entries.back().tick, 10000);
    EXPECT_GE(entries.size(), 25u) << "about ten laps in the default 10000 ticks";

    // --ticks N stops after tick N: the first line comes with exactly its tick.
    const int64_t first = entries[0].tick;
    const QString firstLine = run.out.section(u'\n', 0, 0) + u'\n';
    EXPECT_EQ(RunProgram({"--check", "VLTRACK1", "--ticks", QString::number(first)}, folder.path()).out, firstLine);
    EXPECT_EQ(RunProgram({"--check", "VLTRACK1", "--ticks", QString::number(first - 1)}, folder.path()).out, "");
    const ProgramRun none = RunProgram({"--check", "VLTRACK1", "--ticks", "0"}, folder.path());
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

// A car driving right over an empty map from inside box 1 enters boxes 2, 3
// and 4 once each as it reaches their columns (box 3 given right to left),
// never box 1 it starts in, and nothing after it leaves the map.
TEST(Check, ABoxIsEnteredOnceFromOutsideIt)
{
    QTemporaryDir folder;
    // car x 1..8, car y 1..8, heading right, then xmin, xmax, ymin, ymax of
    // boxes 1..4: 1 holds the start, 2 at column 10, 3 at 30..20, 4 at 50.
    std::vector<int> numbers{2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 64,
                             0, 4, 0, 31, 10, 10, 0, 31, 30, 20, 5, 5, 50, 50, 0, 31};
    WriteBytes(folder.filePath("VLTRACK4.vlt"), TrackFileWith(numbers));
    const ProgramRun run = RunProgram({"--check", "VLTRACK4", "--ticks", "3000"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const std::vector<Entry> entries = Entries(run.out);
    EXPECT_EQ(Checkpoints(entries), (std::vector<int>{2, 3, 4})) << run.out.toStdString();
    // Box 3 begins 10 columns after box 2; at speeds 20 to 22 the car makes
    // about 1.2 pixels a tick, so the 80 pixels take about 65 ticks.
    if (entries.size() == 3) {
        EXPECT_GT(entries[1].tick - entries[0].tick, 50);
        EXPECT_LT(entries[1].tick - entries[0].tick, 90);
    }
}

TEST(Check, ATrackThatDoesNotLoadEndsWithStatus3)
{
    QTemporaryDir folder;
    const ProgramRun missing = RunProgram({"--check", "VLTRACK1"}, folder.path());
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err, "vellomar: Impossible d'ouvrir le fichier VLTRACK1.vlt\n");
    EXPECT_TRUE(missing.out.isEmpty());
}

} // namespace
