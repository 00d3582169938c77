/*
 * Puts a finished LapRecord into lines of text for --check. LapSummary sets the order of the
 * lines: the totals, the boxes entered before the first lap, the kept laps, a count of the rest,
 * and last the end line, which is written in every case. Routes are shortened by RouteSteps alone,
 * so laps and the stretch before them are cut alike.
 */
#include "testdrive/LapSummary.h"

namespace {

// "a -> b -> c" of the first boxes of a route that holds `count` of them.
QStringList RouteSteps(const std::array<int8_t, Lap::RouteLimit> &boxes, int64_t count)
{
    QStringList steps;
    for (int64_t i = 0; i < count && i < Lap::RouteLimit; ++i)
        steps << QString::number(int(boxes[i]));
    // The array holds only the first RouteLimit boxes while the count goes on: 20 entries give 16
    // numbers, then "... (20 boxes)".
    if (count > Lap::RouteLimit)
        steps << QStringLiteral("... (%1 boxes)").arg(count);
    return steps;
}

// The boxes a lap went through from its checkpoint 1, the 1 that ended it
// included when it is over.
QString LapRoute(const Lap &lap, bool over)
{
    QStringList steps = QStringList{QStringLiteral("1")} + RouteSteps(lap.Route, lap.Entries);
    // The closing 1 is counted in Entries, so an uncut route already ends with it. With 17 entries
    // it is the one cut off, and is put back after the "..." step.
    if (over && lap.Entries > Lap::RouteLimit)
        steps << QStringLiteral("1");
    return steps.join(QStringLiteral(" -> "));
}

// "2", "2 and 3", "1, 2 and 4".
QString Numbers(const std::vector<int> &numbers)
{
    QStringList words;
    for (int n : numbers)
        words << QString::number(n);
    // An empty list gives an empty text and a single number stands alone; takeLast below needs a
    // list that isn't empty.
    if (words.size() < 2)
        return words.join(QString());
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString LapLine(int64_t number, const Lap &lap)
{
    const QString line = QStringLiteral("lap %1: ticks %2 to %3 (%4 ticks), ")
                             .arg(number)
                             .arg(lap.StartTick)
                             .arg(lap.EndTick)
                             .arg(lap.EndTick - lap.StartTick);
    // A lap that gets past this has missed a box or broken the order, or both, so the faults below
    // are not left empty.
    if (lap.inOrder())
        return line + QStringLiteral("in order");
    QStringList faults;
    const std::vector<int> missed = lap.missed();
    if (!missed.empty())
        faults << (missed.size() == 1 ? QStringLiteral("checkpoint %1 missed") : QStringLiteral("checkpoints %1 missed"))
                      .arg(Numbers(missed));
    if (lap.outOfOrder())
        faults << QStringLiteral("out of order");
    return line + faults.join(QStringLiteral(", ")) + QStringLiteral(": ") + LapRoute(lap, true);
}

QString EndLine(const LapRecord &record, int64_t ticks, CarCell end, const TrackNumbers &numbers)
{
    QString line = QStringLiteral("end: tick %1, car in column %2, row %3").arg(ticks).arg(end.Column).arg(end.Row);
    std::vector<int> boxes;
    for (int k = 1; k <= 4; ++k)
        if (InCheckpoint(numbers, k, end))
            boxes.push_back(k);
    if (!boxes.empty())
        line += (boxes.size() == 1 ? QStringLiteral(" in box %1") : QStringLiteral(" in boxes %1")).arg(Numbers(boxes));
    // Asked before current(), because a car that started in box 1 has a lap under way from tick 0
    // without having entered anything. Its end line then says nothing of laps.
    if (!record.anyEntered())
        return line;
    if (const Lap *lap = record.current())
        return line + QStringLiteral(", lap %1 under way since tick %2: %3")
                          .arg(record.lapsCompleted() + 1)
                          .arg(lap->StartTick)
                          .arg(LapRoute(*lap, false));
    // Boxes were entered but no lap has begun, so they were all among 2, 3 and 4.
    return line + QStringLiteral(", checkpoint 1 never entered");
}

} // namespace

QStringList LapSummary(const LapRecord &record, int64_t ticks, CarCell end, const TrackNumbers &numbers)
{
    QStringList lines;
    if (!record.anyEntered()) {
        lines << QStringLiteral("no checkpoint was entered");
    } else {
        lines << QStringLiteral("laps completed: %1, in order: %2").arg(record.lapsCompleted()).arg(record.lapsInOrder());
        if (record.entriesBeforeFirstLap() > 0)
            lines << QStringLiteral("before lap 1: ")
                         + RouteSteps(record.beforeFirstLap(), record.entriesBeforeFirstLap()).join(QStringLiteral(" -> "));
        int64_t number = 0;
        int64_t keptInOrder = 0;
        for (const Lap &lap : record.laps()) {
            lines << LapLine(++number, lap);
            // Adds 1 for a lap in order, 0 otherwise.
            keptInOrder += lap.inOrder();
        }
        // After the loop, number is the count of laps listed. With 10005 completed and 10000
        // listed, 9003 in order in all and 9000 of those listed, the line says 5 laps more, 3 of
        // them in order.
        if (record.lapsCompleted() > number)
            lines << QStringLiteral("and %1 laps more, %2 of them in order")
                         .arg(record.lapsCompleted() - number)
                         .arg(record.lapsInOrder() - keptInOrder);
    }
    lines << EndLine(record, ticks, end, numbers);
    return lines;
}
