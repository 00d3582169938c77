/*
 * Turns a track into one flat block of 2103 bytes and back: 22 title bytes, 33 numbers, then 2048
 * cells. ExportBlock appends the parts in that order and ReadExportBlock finds them by offset, so
 * a change to one needs the same in the other.
 */
#include "track/ExportBlock.h"

#include "platform/Cp1252.h"
#include "platform/EditorError.h"

QByteArray TitleBlockBytesOf(const QString &title)
{
    return EncodeCp1252(title).left(TitleMaxBytes);
}

QByteArray ExportBlock(const QString &title, const TrackMap &map, const TrackNumbers &numbers)
{
    QByteArray block = TitleBlockBytesOf(title);
    // At most 21 bytes are taken, so a zero always ends the title.
    block.resize(TitleBlockBytes, '\0');
    for (int32_t number : numbers)
        block.append(char(number & 0xff));
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            block.append(char(*map.read(x, y) & 0xff));
    return block;
}

LoadedTrack ReadExportBlock(QByteArrayView block)
{
    if (block.size() != ExportBlockBytes)
        throw EditorError(QStringLiteral("a block of %1 bytes is no exported track (those hold %2)")
                              .arg(block.size())
                              .arg(ExportBlockBytes));
    // Through unsigned char, a byte of 200 reads as 200 and not as -56.
    const auto byte = [&](qsizetype i) { return int32_t(static_cast<unsigned char>(block[i])); };

    LoadedTrack track{};
    const QByteArrayView titleBytes = block.first(TitleBlockBytes);
    const qsizetype end = titleBytes.indexOf('\0');
    track.title = DecodeCp1252(end < 0 ? titleBytes : titleBytes.first(end));
    for (int i = 0; i < NumberCount; ++i)
        track.numbers[i] = byte(TitleBlockBytes + i);
    for (int i = 0; i < TrackMap::CellCount; ++i)
        track.codes[i] = byte(TitleBlockBytes + NumberCount + i);
    return track;
}
