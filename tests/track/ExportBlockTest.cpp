// The export's 2103-byte block: laid out as the listing defines it, and read
// back by the import.
#include "platform/Cp1252.h"
#include "platform/EditorError.h"
#include "tests/track/TrackTestSupport.h"
#include "track/ExportBlock.h"

namespace {

// Rows repeat every four, as 4 * 64 is 256, but the 64 codes within a row all differ, and each
// fits the single byte a cell gets in the block.
TrackMap PatternMap()
{
    TrackMap map;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            map.write(x, y, (x * 7 + y * 64) % 256);
    return map;
}

// Values run from 1 to 97, so each fits one byte and no two are alike.
TrackNumbers PatternNumbers()
{
    TrackNumbers numbers;
    for (int i = 0; i < NumberCount; ++i)
        numbers[i] = 3 * i + 1;
    return numbers;
}

TEST(ExportBlock, LaysOutTitleNumbersAndMapRowByRow)
{
    const QByteArray block = ExportBlock(QStringLiteral("abc"), PatternMap(), PatternNumbers());
    // 22 title bytes, 33 numbers and 64 * 32 = 2048 cells. The ASSERT keeps the indexing below
    // inside the block.
    ASSERT_EQ(block.size(), 2103);
    EXPECT_EQ(block.first(22), QByteArray("abc") + QByteArray(19, '\0'));
    EXPECT_EQ(uint8_t(block[22]), 1);                   // car 1 x
    // HeadingIndex is 16, so the value is 3 * 16 + 1.
    EXPECT_EQ(uint8_t(block[22 + HeadingIndex]), 49);   // the heading
    EXPECT_EQ(uint8_t(block[22 + 32]), 97);             // checkpoint 4 ymax
    // Cell (17, 2): row 2 starts at 55 + 2 * 64.
    EXPECT_EQ(uint8_t(block[55 + 2 * 64 + 17]), (17 * 7 + 2 * 64) % 256);
}

// A title comes back cut to 21 characters, which leaves the last of its 22 bytes zero: 25 digits
// return as the first 21. The label stays empty, as the block has no place for one.
TEST(ReadExportBlock, GivesBackTheTrackItWasMadeFrom)
{
    struct Case {
        QString title;
        QString readBack;
    };
    const Case cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("Vellomar Ring"), QStringLiteral("Vellomar Ring")},
        {QStringLiteral("Quote \" and \\ é"), QStringLiteral("Quote \" and \\ é")},
        {QStringLiteral("123456789012345678901"), QStringLiteral("123456789012345678901")},
        {QStringLiteral("1234567890123456789012345"), QStringLiteral("123456789012345678901")},
    };
    const TrackMap map = PatternMap();
    for (const Case &c : cases) {
        const LoadedTrack track = ReadExportBlock(ExportBlock(c.title, map, PatternNumbers()));
        EXPECT_EQ(track.title, c.readBack) << c.title.toStdString();
        EXPECT_EQ(track.numbers, PatternNumbers());
        EXPECT_TRUE(track.label.isEmpty());
        for (int y = 0; y < TrackMap::Rows; ++y)
            for (int x = 0; x < TrackMap::Columns; ++x)
                ASSERT_EQ(track.codes[y * 64 + x], *map.read(x, y)) << x << "," << y;
    }
}

TEST(ReadExportBlock, TitleEndsAtTheFirstZeroByteOrFillsTheBlock)
{
    QByteArray block = ExportBlock(QString(), PatternMap(), PatternNumbers());
    // The length 5 is needed: built from the pointer alone, the array would end at the embedded
    // zero. 5 + 17 bytes keep the block at its size.
    block.replace(0, 22, QByteArray("ab\0cd", 5) + QByteArray(17, 'x'));
    EXPECT_EQ(ReadExportBlock(block).title, QStringLiteral("ab"));
    // With no zero among the 22 bytes, all of them are title. Byte 0xe9 is é in code page 1252,
    // hence U+00E9.
    block.replace(0, 22, QByteArray(22, '\xe9'));
    EXPECT_EQ(ReadExportBlock(block).title, QString(22, QChar(0xe9)));
}

TEST(ReadExportBlock, RefusesABlockOfAnotherSize)
{
    const QByteArray block = ExportBlock(QString(), PatternMap(), PatternNumbers());
    for (qsizetype size : {qsizetype(0), qsizetype(22), qsizetype(2102)}) {
        try {
            ReadExportBlock(block.first(size));
            ADD_FAILURE() << size << " bytes read as a track";
        } catch (const EditorError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("a block of %1 bytes is no exported track (those hold 2103)").arg(size));
        }
    }
    // One byte too many is refused, just as one too few is.
    EXPECT_THROW(ReadExportBlock(block + '\0'), EditorError);
}

} // namespace
