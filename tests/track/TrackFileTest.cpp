/*
 * Tests saving a track to a text file named after its slot and loading it again. SaveTrack fills a
 * line buffer and writes it out; ReadTrack goes through such a buffer to return a LoadedTrack,
 * which ApplyLoadedMap puts into a map and its picture. A saved file has 66 lines: 32 map rows
 * with three characters per cell, the title and 33 numbers. Two tables of file contents drive the
 * loading, one that must be read and one that must raise a message, and failed saves must leave
 * the folder as it was.
 */
#include "platform/Cp1252.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/track/TrackTestSupport.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"

namespace {

// The lines of an untouched track's file, to be edited by each case.
QStringList UntouchedLines()
{
    // 64 cells of three characters make 192. The order of appending fixes the indices that the
    // cases edit: rows 0 to 31, title 32, numbers 33 to 65.
    QStringList lines(TrackMap::Rows, QString(192, u'0'));
    lines.append(QStringLiteral("Edit_name"));
    for (int i = 0; i < NumberCount; ++i)
        lines.append(QStringLiteral("0"));
    return lines;
}

QByteArray Joined(const QStringList &lines, const char *lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += EncodeCp1252(line) + lineEnd;
    return bytes;
}

using TrackFile = InTemporaryFolder;

TEST_F(TrackFile, AnUntouchedTrackSavesTheFixtureOf6318Bytes)
{
    LineBuffer buffer;
    buffer.add(QStringLiteral("left over"));
    SaveTrack(Slot, buffer, TrackMap(), InitialTrackName, ZeroNumbers());
    const QByteArray saved = FileBytes("VLTRACK0.vlt");
    // 32 * 194 + 11 + 33 * 3, with a two-byte ending on each line.
    EXPECT_EQ(saved.size(), 6318);
    EXPECT_EQ(saved, Fixture("untouched.vlt"));
    // 32 rows, the title and 33 numbers; the line left over is gone.
    EXPECT_EQ(buffer.count(), 66);
}

TEST_F(TrackFile, SaveThenLoadRestoresEveryCodeAndValue)
{
    TrackMap map;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            map.write(x, y, TrackMap::CellIndex(x, y) % 1099 - 99); // -99 .. 999, each once or twice
    TrackNumbers numbers;
    for (int i = 0; i < NumberCount; ++i)
        numbers[i] = (i * 7) % 65;
    numbers[HeadingIndex] = 250;
    // The euro sign and Œ lie outside Latin-1 but have one byte each in code page 1252, so 30
    // characters are 30 bytes in the file.
    const QString title = QStringLiteral("Piste \u00e9t\u00e9 \u20ac \u0152uvre \"1\" trente!!");
    ASSERT_EQ(title.size(), 30);

    LineBuffer buffer;
    SaveTrack(Slot, buffer, map, title, numbers);
    const LoadedTrack loaded = ReadTrack(Slot, buffer);

    EXPECT_EQ(loaded.title, title);
    EXPECT_EQ(loaded.numbers, numbers);
    // The label is the file's second line as plain text, which is map row 1.
    EXPECT_EQ(loaded.label, buffer.line(1));
    TrackMap restored;
    QImage picture = NewMapPicture();
    QImage sheet(SheetSize, SheetSize, QImage::Format_RGB32);
    sheet.fill(qRgb(9, 9, 9));
    // Applying a load repaints the whole picture, and the result must equal what RenderMap draws
    // for the same map, codes without a tile included.
    EXPECT_EQ(ApplyLoadedMap(loaded, restored, picture, sheet), QRect(0, 0, 512, 256));
    EXPECT_EQ(restored, map);
    QImage rendered = NewMapPicture();
    RenderMap(rendered, map, sheet);
    EXPECT_EQ(picture, rendered);
}

TEST_F(TrackFile, NegativeCodesTakeThreeCharactersAndValuesAreWrittenAsTheyRead)
{
    TrackMap map;
    map.write(0, 0, -5);
    map.write(1, 0, -12);
    map.write(2, 0, 7);
    map.write(3, 0, 1234); // no file can bring this; written as the nearest three-character code
    TrackNumbers numbers = ZeroNumbers();
    numbers[CarYIndex(3)] = 100;
    numbers[HeadingIndex] = -1;
    LineBuffer buffer;
    SaveTrack(Slot, buffer, map, QString(), numbers);
    // Codes are padded to three characters, negative ones with blanks and others with zeros. The
    // four codes give 12 characters, and the 60 untouched cells give the 180 zeros.
    EXPECT_EQ(buffer.line(0), QStringLiteral(" -5-12007999") + QString(180, u'0'));
    EXPECT_EQ(buffer.line(32), QString());
    // Saving does not limit the numbers to their ranges.
    EXPECT_EQ(buffer.line(33 + CarYIndex(3)), "100");
    EXPECT_EQ(buffer.line(33 + HeadingIndex), "-1");
}

// A load that succeeds: the lines as edited, then what must have been read.
struct GoodLoad {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // letters, digits or underscores.
    const char *name;
    std::function<void(QStringList &)> edit;
    const char *lineEnd;
    std::function<void(const LoadedTrack &)> check;
};

using GoodLoads = InTemporaryFolderWith<GoodLoad>;

int32_t Code(const LoadedTrack &t, int x, int y)
{
    return t.codes[TrackMap::CellIndex(x, y)];
}

TEST_P(GoodLoads, ReadsTheFile)
{
    QStringList lines = UntouchedLines();
    GetParam().edit(lines);
    WriteBytes("VLTRACK0.vlt", Joined(lines, GetParam().lineEnd));
    LineBuffer buffer;
    const LoadedTrack loaded = ReadTrack(Slot, buffer);
    GetParam().check(loaded);
}

void SampleContent(QStringList &lines)
{
    // The edits touch the second row, the last cell (63, 31), the title and the last number, so
    // lines that are split or counted wrongly show up.
    lines[1] = QStringLiteral("048") + QString(189, u'0');
    lines[31] = QString(189, u'0') + QStringLiteral("255");
    lines[32] = QStringLiteral("My track");
    lines[65] = QStringLiteral("17");
}

void ExpectSampleContent(const LoadedTrack &t)
{
    EXPECT_EQ(Code(t, 0, 1), 48);
    EXPECT_EQ(Code(t, 63, 31), 255);
    EXPECT_EQ(t.title, "My track");
    EXPECT_EQ(t.numbers[CheckpointYMaxIndex(4)], 17);
    EXPECT_EQ(t.label, QStringLiteral("048") + QString(189, u'0'));
}

// The first three cases give the same content with different line endings. Lines after the 66th
// and characters after the 192nd of a row are ignored. A row of 190 characters is enough, as the
// last cell's field is then the single character 7.
INSTANTIATE_TEST_SUITE_P(Table, GoodLoads, testing::Values(
    GoodLoad{"crLf", SampleContent, "\r\n", ExpectSampleContent},
    GoodLoad{"lfOnly", SampleContent, "\n", ExpectSampleContent},
    GoodLoad{"crOnly", SampleContent, "\r", ExpectSampleContent},
    GoodLoad{"extraLines", [](QStringList &l) { SampleContent(l); l << "more" << "abc" << ""; }, "\r\n",
             ExpectSampleContent},
    GoodLoad{"rowOf190Characters", [](QStringList &l) { l[5] = QString(189, u'0') + "7"; }, "\r\n",
             [](const LoadedTrack &t) { EXPECT_EQ(Code(t, 63, 5), 7); }},
    GoodLoad{"rowOver192Characters", [](QStringList &l) { l[6] = QString(192, u'1') + "garbage"; }, "\r\n",
             [](const LoadedTrack &t) { EXPECT_EQ(Code(t, 63, 6), 111); }},
    GoodLoad{"blanksAndSignsInFields", [](QStringList &l) { l[0] = "  5-12 -5" + QString(183, u'0'); }, "\r\n",
             [](const LoadedTrack &t) {
                 // Fields are cut by position, not at blanks: two blanks and 5, then -12, then a
                 // blank and -5.
                 EXPECT_EQ(Code(t, 0, 0), 5);
                 EXPECT_EQ(Code(t, 1, 0), -12);
                 EXPECT_EQ(Code(t, 2, 0), -5);
             }},
    GoodLoad{"valuesOutOfRangeReadAsTheyAre",
             [](QStringList &l) {
                 l[33 + HeadingIndex] = "255";
                 l[33 + CarYIndex(3)] = "100";
                 l[33 + CarXIndex(1)] = "-7";
                 // A dollar sign marks hexadecimal, so $10 reads as 16.
                 l[33 + CheckpointXMinIndex(2)] = "$10";
             },
             "\r\n",
             [](const LoadedTrack &t) {
                 // ReadTrack returns numbers as written; LimitedNumbers would turn this heading
                 // into 0.
                 EXPECT_EQ(t.numbers[HeadingIndex], 255);
                 EXPECT_EQ(t.numbers[CarYIndex(3)], 100);
                 EXPECT_EQ(t.numbers[CarXIndex(1)], -7);
                 EXPECT_EQ(t.numbers[CheckpointXMinIndex(2)], 16);
             }},
    GoodLoad{"headingMinusOne", [](QStringList &l) { l[33 + HeadingIndex] = "-1"; }, "\r\n",
             [](const LoadedTrack &t) { EXPECT_EQ(t.numbers[HeadingIndex], -1); }},
    GoodLoad{"titleOf30Characters",
             [](QStringList &l) { l[32] = QStringLiteral("\u00c9").repeated(30); }, "\r\n",
             [](const LoadedTrack &t) { EXPECT_EQ(t.title, QStringLiteral("\u00c9").repeated(30)); }},
    GoodLoad{"emptyTitle", [](QStringList &l) { l[32].clear(); }, "\r\n",
             [](const LoadedTrack &t) { EXPECT_EQ(t.title, QString()); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A load that fails: the file's bytes and the message.
struct BadLoad {
    const char *name;
    // Called only when the test runs, so the content of over a mebibyte is not built along with
    // the table.
    std::function<QByteArray()> bytes;
    QString message;
};

using BadLoads = InTemporaryFolderWith<BadLoad>;

TEST_P(BadLoads, RaiseTheirMessage)
{
    WriteBytes("VLTRACK0.vlt", GetParam().bytes());
    LineBuffer buffer;
    EXPECT_EQ(MessageOf([&] { ReadTrack(Slot, buffer); }), GetParam().message);
}

QByteArray Edited(const std::function<void(QStringList &)> &edit)
{
    QStringList lines = UntouchedLines();
    edit(lines);
    return Joined(lines);
}

// Raised for a number without text, which is also how a missing line or field reads.
const QString EmptyField = QStringLiteral("'' n'est pas une valeur entière correcte");

INSTANTIATE_TEST_SUITE_P(Table, BadLoads, testing::Values(
    BadLoad{"emptyFile", [] { return QByteArray(); }, EmptyField},
    BadLoad{"onlyTheMapRows", [] { return Joined(UntouchedLines().mid(0, 32)); }, EmptyField},
    BadLoad{"rowOf189Characters", [] { return Edited([](QStringList &l) { l[3] = QString(189, u'0'); }); },
            EmptyField},
    BadLoad{"trailingBlankInAField", [] { return Edited([](QStringList &l) { l[0] = "5  " + QString(189, u'0'); }); },
            QStringLiteral("'5  ' n'est pas une valeur entière correcte")},
    BadLoad{"trailingBlankInANumber", [] { return Edited([](QStringList &l) { l[40] = "12 "; }); },
            QStringLiteral("'12 ' n'est pas une valeur entière correcte")},
    BadLoad{"wordInTheLastNumber", [] { return Edited([](QStringList &l) { l[65] = "abc"; }); },
            QStringLiteral("'abc' n'est pas une valeur entière correcte")},
    BadLoad{"nulEndsTheText", [] { return Edited([](QStringList &l) { l[40] = QStringLiteral("0") + QChar(0); }); },
            EmptyField},
    BadLoad{"overOneMebibyte",
            [] { return Edited([](QStringList &l) { l[32] = QString(1024 * 1024, u'x'); }); },
            QStringLiteral("Le texte dépasse la capacité du mémo")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrackFile, AFileOfExactlyOneMebibyteLoads)
{
    // The filler is one more line after the 66, and two of its bytes go to the line ending. A file
    // exactly at the limit still loads, with the extra line ignored.
    const int padding = int(TrackFileSizeLimit - Joined(UntouchedLines()).size());
    WriteBytes("VLTRACK0.vlt", Joined(UntouchedLines() << QString(padding - 2, u'x')));
    ASSERT_EQ(QFileInfo("VLTRACK0.vlt").size(), TrackFileSizeLimit);
    LineBuffer buffer;
    EXPECT_EQ(ReadTrack(Slot, buffer).title, InitialTrackName);
}

TEST_F(TrackFile, AMissingFileCannotBeOpened)
{
    LineBuffer buffer;
    EXPECT_EQ(MessageOf([&] { ReadTrack(QStringLiteral("VLTRACKQ"), buffer); }),
              QStringLiteral("Impossible d'ouvrir le fichier VLTRACKQ.vlt"));
}

TEST_F(TrackFile, AFailedSaveLeavesTheOldFileByteForByte)
{
    LineBuffer buffer;
    TrackMap map;
    map.write(10, 10, 99);
    SaveTrack(Slot, buffer, map, QStringLiteral("old"), ZeroNumbers());
    const QByteArray old = FileBytes("VLTRACK0.vlt");

    QString message;
    {
        // The map rows alone need 6144 bytes, so the write must fail. The limit ends with the
        // block, before the checks.
        FileSizeLimit limit(1000);
        message = MessageOf([&] { SaveTrack(Slot, buffer, TrackMap(), QStringLiteral("new"), ZeroNumbers()); });
    }
    EXPECT_EQ(message, "Erreur d'écriture dans le flux");
    EXPECT_EQ(FileBytes("VLTRACK0.vlt"), old);
    // Hidden files are listed too, so a temporary file left behind would be seen.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"VLTRACK0.vlt"});
}

TEST_F(TrackFile, ASaveOverAFolderCannotCreateTheFile)
{
    ASSERT_TRUE(QDir().mkdir("VLTRACK1.vlt"));
    LineBuffer buffer;
    EXPECT_EQ(MessageOf([&] { SaveTrack("VLTRACK1", buffer, TrackMap(), InitialTrackName, ZeroNumbers()); }),
              QStringLiteral("Impossible de créer le fichier VLTRACK1.vlt"));
    EXPECT_TRUE(QFileInfo("VLTRACK1.vlt").isDir());
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
