/*
 * Writes and reads a track as lines of text: 32 map rows, the title, then one number a line.
 * SaveTrack and ReadTrack both work through the caller's LineBuffer and replace what it held.
 * ReadTrack gathers everything in a LoadedTrack of its own, so a failure leaves the caller with an
 * altered buffer but no half-read track; LoadedMap then turns the result into a TrackMap.
 */
#include "track/TrackFile.h"

#include "platform/Cp1252.h"
#include "platform/EditorError.h"
#include "platform/FileAccess.h"
#include "platform/IntConversion.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int FieldWidth = 3;
// Buffer lines count from 0: rows are 0..31, the title 32, the numbers from 33.
constexpr int TitleLine = 32;
constexpr int FirstNumberLine = 33;

} // namespace

QString CodeField(int32_t code)
{
    // A wider field would shift every later cell of its row: 1000 becomes 999, and -100 becomes
    // -99.
    code = std::clamp<int32_t>(code, -99, 999);
    // Negative codes are padded with spaces, as zeros would land before the minus sign: -5 would
    // become "0-5".
    if (code < 0)
        return QString::number(code).rightJustified(FieldWidth, u' ');
    return QString::number(code).rightJustified(FieldWidth, u'0');
}

QString TrackFileName(const QString &slot)
{
    return slot + QStringLiteral(".vlt");
}

void SaveTrack(const QString &slot, LineBuffer &buffer, const TrackMap &map,
               const QString &title, const TrackNumbers &numbers)
{
    buffer.clear();
    for (int y = 0; y < TrackMap::Rows; ++y) {
        QString row;
        row.reserve(TrackMap::Columns * FieldWidth);
        for (int x = 0; x < TrackMap::Columns; ++x)
            row += CodeField(*map.read(x, y));
        buffer.add(row);
    }
    buffer.add(title);
    for (int32_t value : numbers)
        buffer.add(QString::number(value));
    WriteWholeFile(TrackFileName(slot), buffer.toFileBytes());
}

LoadedTrack ReadTrack(const QString &slot, LineBuffer &buffer)
{
    buffer.clear();
    const QString fileName = TrackFileName(slot);
    // An empty result means the file is over the limit, and is reported below as too large.
    const std::optional<QByteArray> bytes = ReadFileUpTo(fileName, TrackFileSizeLimit);
    const QString named = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    if (!bytes)
        throw EditorError(FailureKind::TrackFileTooLarge,
                          {.file = fileName, .path = named, .number = TrackFileSizeLimit});
    buffer.setText(DecodeCp1252(*bytes));

    LoadedTrack track;
    track.label = buffer.line(1);
    // Where the conversion is, so that a field that is no integer can be
    // named: the file's line from 1, and what the field holds.
    int x = 0, y = 0, i = -1;
    // `i` stays -1 until the numbers begin, which is how the handler tells a map cell from a
    // number. x, y and i are declared outside the try so that they still hold the failing position
    // there.
    try {
        for (y = 0; y < TrackMap::Rows; ++y) {
            const QString row = buffer.line(y);
            for (x = 0; x < TrackMap::Columns; ++x)
                track.codes[TrackMap::CellIndex(x, y)] = StrToInt(row.mid(x * FieldWidth, FieldWidth));
        }
        track.title = buffer.line(TitleLine);
        for (i = 0; i < NumberCount; ++i)
            track.numbers[i] = StrToInt(buffer.line(FirstNumberLine + i));
    } catch (const EditorError &error) {
        FailureDetails details{.file = fileName, .path = named, .value = error.details().value};
        if (i < 0) {
            details.line = y + 1;
            details.column = x;
            details.row = y;
        } else {
            details.line = FirstNumberLine + i + 1;
            details.field = NumberName(i);
        }
        throw EditorError(FailureKind::TrackFileNotAnInteger, details);
    }
    return track;
}

TrackMap LoadedMap(const LoadedTrack &track)
{
    // Goes through write() because the codes come row by row while the map stores them by column.
    TrackMap map;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            map.write(x, y, track.codes[TrackMap::CellIndex(x, y)]);
    return map;
}
