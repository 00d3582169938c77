// vellomar --check SLOT [FOLDER] [--ticks N] [--laps N]: the test car's
// checkpoint boxes, one line each time it enters one, then the summary of
// its laps.
#include "AppTestSupport.h"

#include "track/TrackFile.h"

#include <QRegularExpression>

#include <chrono>

namespace {

struct Entry {
    int64_t tick;
    int checkpoint;
};

// What --check printed: its "tick T: checkpoint K" lines, then the summary
// (from its first line that is no such line).
struct CheckOutput {
    QString tickLines; // each with its newline
    QStringList summary;
};

const QRegularExpression &TickLine()
{
    static const QRegularExpression line(QStringLiteral("^tick (\\d+): checkpoint ([1-4])$"));
    return line;
}

CheckOutput Split(const QString &out)
{
    CheckOutput split;
    EXPECT_TRUE(out.endsWith(u'\n')) << out.toStdString();
    for (const QString &text : out.split(u'\n', Qt::SkipEmptyParts)) {
        if (split.summary.isEmpty() && TickLine().match(text).hasMatch())
            split.tickLines += text + u'\n';
        else
            split.summary << text;
    }
    for (const QString &line : split.summary)
        EXPECT_FALSE(TickLine().match(line).hasMatch()) << "a tick line in the summary: " << line.toStdString();
    EXPECT_FALSE(split.summary.isEmpty()) << "no summary";
    if (!split.summary.isEmpty()) {
        EXPECT_TRUE(split.summary.constLast().startsWith("end: tick ")) << split.summary.constLast().toStdString();
    }
    return split;
}

std::vector<Entry> Entries(const QString &out)
{
    std::vector<Entry> entries;
    for (const QString &text : Split(out).tickLines.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = TickLine().match(text);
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
    EXPECT_EQ(Split(RunProgram({"--check", "VLTRACK1", "--ticks", QString::number(first)}, folder.path()).out).tickLines,
              firstLine);
    EXPECT_EQ(
        Split(RunProgram({"--check", "VLTRACK1", "--ticks", QString::number(first - 1)}, folder.path()).out).tickLines,
        "");
    const ProgramRun none = RunProgram({"--check", "VLTRACK1", "--ticks", "0"}, folder.path());
    EXPECT_EQ(none.status, 0);
    const CheckOutput noneSplit = Split(none.out);
    EXPECT_TRUE(noneSplit.tickLines.isEmpty());
    EXPECT_EQ(noneSplit.summary.value(0), "no checkpoint was entered");
}

// car x 1..8, car y 1..8, heading right, then xmin, xmax, ymin, ymax of
// boxes 1..4: 1 holds the start, 2 at column 10, 3 at 30..20, 4 at 50.
const std::vector<int> RightwardBoxes{2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 64,
                                      0, 4, 0, 31, 10, 10, 0, 31, 30, 20, 5, 5, 50, 50, 0, 31};

// A car driving right over an empty map from inside box 1 enters boxes 2, 3
// and 4 once each as it reaches their columns (box 3 given right to left),
// never box 1 it starts in, and nothing after it leaves the map.
TEST(Check, ABoxIsEnteredOnceFromOutsideIt)
{
    QTemporaryDir folder;
    WriteBytes(folder.filePath("VLTRACK4.vlt"), TrackFileWith(RightwardBoxes));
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

std::vector<int64_t> TicksOf(const std::vector<Entry> &entries, int checkpoint)
{
    std::vector<int64_t> ticks;
    for (const Entry &e : entries)
        if (e.checkpoint == checkpoint)
            ticks.push_back(e.tick);
    return ticks;
}

// In the default 10000 ticks the car laps the sample circuit eight times
// from its first crossing of the finish lane: six laps go 1, 2, 3, 4, 1;
// the fifth skips checkpoint 2 and the eighth checkpoint 4.
TEST(Check, TheSummaryCountsTheLapsInOrderAndNamesThoseThatSkipACheckpoint)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SampleTrack, folder.filePath("VLTRACK1.vlt")));
    const ProgramRun run = RunProgram({"--check", "VLTRACK1"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const CheckOutput out = Split(run.out);
    ASSERT_EQ(out.summary.size(), 10) << out.summary.join(u'\n').toStdString();
    EXPECT_EQ(out.summary[0], "laps completed: 8, in order: 6");

    // Each lap runs between two entries of checkpoint 1, as the lines say.
    const std::vector<int64_t> finish = TicksOf(Entries(run.out), 1);
    ASSERT_EQ(finish.size(), 9u);
    QStringList notInOrder;
    for (int lap = 1; lap <= 8; ++lap) {
        const QString line = out.summary[lap];
        const QString head = QStringLiteral("lap %1: ticks %2 to %3 (%4 ticks), ")
                                 .arg(lap)
                                 .arg(finish[lap - 1])
                                 .arg(finish[lap])
                                 .arg(finish[lap] - finish[lap - 1]);
        EXPECT_TRUE(line.startsWith(head)) << line.toStdString() << "\nwanted " << head.toStdString();
        if (line != head + "in order")
            notInOrder << line.mid(head.size()).prepend(QString::number(lap) + u' ');
    }
    EXPECT_EQ(notInOrder, (QStringList{"5 checkpoint 2 missed: 1 -> 3 -> 4 -> 1",
                                       "8 checkpoint 4 missed: 1 -> 2 -> 3 -> 1"}));
    // Where the car was: its cell, and the ninth lap under way.
    static const QRegularExpression end(QStringLiteral(
        "^end: tick 10000, car in column \\d+, row \\d+, lap 9 under way since tick (\\d+): 1 -> 2 -> 3 -> 4$"));
    const QRegularExpressionMatch m = end.match(out.summary[9]);
    ASSERT_TRUE(m.hasMatch()) << out.summary[9].toStdString();
    EXPECT_EQ(m.captured(1).toLongLong(), finish[8]);
}

// --laps N fails with status 8 unless the car completes N laps in order;
// a track whose car enters no box says so and completes none.
TEST(Check, LapsAskForLapsInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SampleTrack, folder.filePath("VLTRACK1.vlt")));
    WriteBytes(folder.filePath("VLTRACK2.vlt"), TrackFileWith(std::vector<int>(33, 0)));

    const ProgramRun six = RunProgram({"--check", "VLTRACK1", "--laps", "6"}, folder.path());
    EXPECT_EQ(six.status, 0) << six.err.toStdString();
    EXPECT_EQ(six.err, "");
    EXPECT_EQ(Split(six.out).summary.value(0), "laps completed: 8, in order: 6");

    const ProgramRun seven = RunProgram({"--check", "VLTRACK1", "--laps", "7"}, folder.path());
    EXPECT_EQ(seven.status, 8);
    EXPECT_EQ(seven.err, "vellomar: 6 laps completed in order, not the 7 asked for\n");
    // The whole report comes first.
    EXPECT_EQ(seven.out, six.out);

    // Fewer ticks, fewer laps: the first lap in order ends at tick 1009.
    EXPECT_EQ(RunProgram({"--check", "VLTRACK1", "--laps", "1", "--ticks", "1009"}, folder.path()).status, 0);
    EXPECT_EQ(RunProgram({"--check", "VLTRACK1", "--laps", "1", "--ticks", "1008"}, folder.path()).status, 8);

    // Every box on the cell of the start: the car never enters one.
    const ProgramRun plain = RunProgram({"--check", "VLTRACK2"}, folder.path());
    EXPECT_EQ(plain.status, 0) << plain.err.toStdString();
    const CheckOutput empty = Split(plain.out);
    EXPECT_EQ(empty.tickLines, "");
    EXPECT_EQ(empty.summary.value(0), "no checkpoint was entered");
    EXPECT_EQ(empty.summary.size(), 2);
    const ProgramRun asked = RunProgram({"--check", "VLTRACK2", "--laps", "1"}, folder.path());
    EXPECT_EQ(asked.status, 8);
    EXPECT_EQ(asked.out, plain.out);
    EXPECT_EQ(asked.err, "vellomar: 0 laps completed in order, not the 1 asked for\n");
}

// Each line is written out as it happens: a pipe has the three lines of a
// car that drives right through boxes 2, 3 and 4 (by tick 1000) and then off
// the map long before a run of the most ticks ends (half a minute or more).
TEST(Check, EachLineReachesAPipeAsItHappens)
{
    QTemporaryDir folder;
    WriteBytes(folder.filePath("VLTRACK4.vlt"), TrackFileWith(RightwardBoxes));
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(Program, {"--check", "VLTRACK4", "--ticks", "1000000000"});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.count('\n') < 3 && process.state() == QProcess::Running && std::chrono::steady_clock::now() < until) {
        process.waitForReadyRead(100);
        got += process.readAllStandardOutput();
    }
    EXPECT_EQ(process.state(), QProcess::Running) << "the run ended before its lines were read";
    EXPECT_EQ(got.count('\n'), 3) << got.toStdString();
    EXPECT_TRUE(TickLine().match(QString::fromLatin1(got.left(got.indexOf('\n')))).hasMatch()) << got.toStdString();
    process.kill();
    process.waitForFinished();
}

TEST(Check, TicksBeyondTheLimitAreRefusedWithTheLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SampleTrack, folder.filePath("VLTRACK1.vlt")));
    const ProgramRun run = RunProgram({"--check", "VLTRACK1", "--ticks", "10000000000"}, folder.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vellomar: --ticks wants a number of ticks from 0 to 1000000000, not \"10000000000\"\n"
                       "Try \"vellomar --help\".\n");
}

TEST(Check, ATrackThatDoesNotLoadEndsWithStatus3)
{
    QTemporaryDir folder;
    const ProgramRun missing = RunProgram({"--check", "VLTRACK1"}, folder.path());
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err,
              "vellomar: cannot open the file " + folder.filePath("VLTRACK1.vlt") + ": No such file or directory\n");
    EXPECT_TRUE(missing.out.isEmpty());
}

} // namespace
