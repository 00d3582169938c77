#include "track/Export.h"

#include "platform/Cp1252.h"
#include "platform/FileAccess.h"
#include "track/ExportBlock.h"

#include <charconv>

namespace {

constexpr int CodesPerLine = 16;
// The listing: the title line, the cars' x, the cars' y, the heading, then
// each checkpoint number on a line of its own; then for each map row a
// comment and its cells, 16 a line; then ".END".
constexpr int NumberLinesFirst = 2;
constexpr int CheckpointLinesFirst = NumberLinesFirst + 3;
constexpr int MapLinesFirst = CheckpointLinesFirst + (NumberCount - CheckpointXMinIndex(1));
constexpr int LinesPerRow = 1 + TrackMap::Columns / CodesPerLine;

// A byte the calculator's assembler takes inside a quoted string as itself.
// The double quote would end the string and the backslash starts an escape
// sequence, so both are written as numbers.
bool IsPlainStringByte(unsigned char b)
{
    return b >= 32 && b <= 126 && b != '"' && b != '\\';
}

QString DbLine(const QStringList &values)
{
    return QStringLiteral(".db ") + values.join(u',');
}

// ".db " and the values in decimal, comma-separated: the listing's lines of
// numbers, by the thousand in an export, written digit by digit.
template <typename ValueAt>
QString DbLine(int count, ValueAt valueAt)
{
    QString line;
    line.reserve(4 + count * 5);
    line += QLatin1StringView(".db ");
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += u',';
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, valueAt(i));
        line += QLatin1StringView(digits, written.ptr - digits);
    }
    return line;
}

QString DbLine(const TrackNumbers &numbers, int first, int count)
{
    return DbLine(count, [&](int i) { return numbers[first + i]; });
}

} // namespace

QString ListingFileName(const QString &slot)
{
    return slot + QStringLiteral(".asm");
}

QString ProgramFileName(const QString &slot)
{
    return slot + QStringLiteral(".8xp");
}

QString ListingTitleLine(const QString &title)
{
    const QByteArray bytes = TitleBlockBytesOf(title);
    // Runs of plain bytes go between double quotes; any other byte is
    // written as its number, so the block stays exactly 22 bytes.
    QStringList items;
    QString run;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (IsPlainStringByte(b)) {
            run += QChar(b);
            continue;
        }
        if (!run.isEmpty())
            items.append(u'"' + run + u'"');
        run.clear();
        items.append(QString::number(b));
    }
    if (!run.isEmpty() || items.isEmpty())
        items.append(u'"' + run + u'"');
    for (qsizetype i = bytes.size(); i < TitleBlockBytes; ++i)
        items.append(QStringLiteral("0"));
    return DbLine(items);
}

ListingLine ListingLineContent(int line)
{
    ListingLine content;
    if (line == NumberLinesFirst || line == NumberLinesFirst + 1) {
        content.kind = ListingLine::Kind::Numbers;
        content.first = line == NumberLinesFirst ? CarXIndex(1) : CarYIndex(1);
        content.count = 8;
    } else if (line == NumberLinesFirst + 2) {
        content.kind = ListingLine::Kind::Numbers;
        content.first = HeadingIndex;
        content.count = 1;
    } else if (line >= CheckpointLinesFirst && line < MapLinesFirst) {
        content.kind = ListingLine::Kind::Numbers;
        content.first = CheckpointXMinIndex(1) + line - CheckpointLinesFirst;
        content.count = 1;
    } else if (line >= MapLinesFirst && line < MapLinesFirst + TrackMap::Rows * LinesPerRow) {
        const int inRow = (line - MapLinesFirst) % LinesPerRow;
        if (inRow > 0) {
            content.kind = ListingLine::Kind::MapCells;
            content.row = (line - MapLinesFirst) / LinesPerRow;
            content.first = (inRow - 1) * CodesPerLine;
            content.count = CodesPerLine;
        }
    }
    return content;
}

void WriteExportListing(const QString &slot, LineBuffer &buffer, const TrackMap &map,
                        const QString &title, const TrackNumbers &numbers, int32_t &recordCount)
{
    buffer.clear();
    buffer.add(ListingTitleLine(title));
    buffer.add(DbLine(numbers, CarXIndex(1), 8));
    buffer.add(DbLine(numbers, CarYIndex(1), 8));
    buffer.add(DbLine(numbers, HeadingIndex, 1));
    for (int i = CheckpointXMinIndex(1); i < NumberCount; ++i)
        buffer.add(DbLine(numbers, i, 1));
    // Painting stops from here on, even if the listing cannot be written.
    recordCount = 1;

    for (int y = 0; y < TrackMap::Rows; ++y) {
        buffer.add(QStringLiteral(";line ") + QString::number(y));
        for (int first = 0; first < TrackMap::Columns; first += CodesPerLine)
            buffer.add(DbLine(CodesPerLine, [&](int i) { return *map.read(first + i, y); }));
    }
    buffer.add(QStringLiteral(".END"));

    WriteWholeFile(ListingFileName(slot), buffer.toFileBytes());
}

void ExportTrack(const QString &slot, LineBuffer &buffer, const TrackMap &map, const QString &title,
                 const TrackNumbers &numbers, int32_t &recordCount,
                 const std::function<void(const QString &slot)> &startScript)
{
    WriteExportListing(slot, buffer, map, title, numbers, recordCount);
    startScript(slot);
}
