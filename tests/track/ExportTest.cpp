/*
 * Checks how a track becomes an assembler listing: first the title line alone, then whole exports
 * into a temporary current folder. Each export fills a LineBuffer, writes it to the slot's name
 * plus ".asm" and then starts the script it was handed, so the tests look at the buffer, the file
 * and the traces a fake asm.bat leaves. The script runs as a separate process, so its traces may
 * be read only after WaitForFile has seen its marker. The failure cases check that a listing that
 * can't be written raises a message and starts no script.
 */
#include "tests/AsmScriptStart.h"
#include "platform/Cp1252.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/track/TrackTestSupport.h"
#include "track/Export.h"

#include <QRegularExpression>

namespace {

// The bytes that a title line defines, read as the assembler does: quoted
// strings give their characters, numbers one byte each.
QByteArray TitleBlock(const QString &line)
{
    EXPECT_TRUE(line.startsWith(".db ")) << line.toStdString();
    // \G ties each match to the offset given, so stray text between items fails instead of being
    // skipped.
    static const QRegularExpression item(QStringLiteral(R"(\G("[^"]*"|\d+)(,|$))"));
    QByteArray bytes;
    qsizetype at = 4;
    while (at < line.size()) {
        const QRegularExpressionMatch m = item.match(line, at);
        if (!m.hasMatch()) {
            ADD_FAILURE() << "not an item at " << at << " of " << line.toStdString();
            break;
        }
        const QString text = m.captured(1);
        // The quotes are cut off before encoding, so "" adds no byte, while 233 adds the single
        // byte 0xE9.
        bytes += text.startsWith(u'"') ? EncodeCp1252(text.mid(1, text.size() - 2)) : QByteArray(1, char(text.toInt()));
        at = m.capturedEnd();
    }
    return bytes;
}

QString Zeros(int count)
{
    return QStringLiteral(",0").repeated(count);
}

// A title keeps at most 21 bytes, so the last of the 22 is zero even for a cut title. Quotes,
// backslashes and bytes outside printable ASCII leave the quoted string as numbers: ab"cd takes 2
// + 1 + 2 bytes, and 17 zeros fill the rest.
TEST(ListingTitleLine, IsAlwaysATwentyTwoByteBlock)
{
    struct Case {
        QString title;
        QString line;
    };
    const QString letters21 = QStringLiteral("abcdefghijklmnopqrstu");
    const Case cases[] = {
        {"abc", ".db \"abc\"" + Zeros(19)},
        {"", ".db \"\"" + Zeros(22)},
        {"Edit_name", ".db \"Edit_name\"" + Zeros(13)},
        {letters21, ".db \"" + letters21 + "\"" + Zeros(1)},
        {letters21 + "vwxyz1234", ".db \"" + letters21 + "\"" + Zeros(1)},
        {"ab\"cd", ".db \"ab\",34,\"cd\"" + Zeros(17)},
        {"\"", ".db 34" + Zeros(21)},
        {"a\\", ".db \"a\",92" + Zeros(20)},
        {"caf\u00e9!", ".db \"caf\",233,\"!\"" + Zeros(17)},
        {"a\tb", ".db \"a\",9,\"b\"" + Zeros(19)},
        {"a\u007fb~", ".db \"a\",127,\"b~\"" + Zeros(18)}, // DEL is no printable character, "~" is
        {"\u20ac\u20ac", ".db 128,128" + Zeros(20)},
    };
    for (const Case &c : cases) {
        const QString line = ListingTitleLine(c.title);
        EXPECT_EQ(line, c.line) << c.title.toStdString();
        const QByteArray block = TitleBlock(line);
        EXPECT_EQ(block.size(), 22) << line.toStdString();
        // Counting characters works as a byte count here because each one takes a single byte in
        // Cp1252, the euro sign included.
        EXPECT_EQ(block.left(qMin<qsizetype>(c.title.size(), 21)), EncodeCp1252(c.title).left(21));
        EXPECT_EQ(block.back(), '\0');
    }
}

using Export = InTemporaryFolder;

TEST_F(Export, AnUntouchedTrackExportsTheFixtureOf181Lines)
{
    LineBuffer buffer;
    // A line already in the buffer must be gone after the export, or the count would be 182.
    buffer.add(QStringLiteral("left over"));
    int32_t recordCount = 0;
    ExportTrack(Slot, buffer, TrackMap(), InitialTrackName, ZeroNumbers(), recordCount, StartAsmScript);
    const QByteArray listing = FileBytes("VLTRACK0.asm");
    EXPECT_EQ(listing.size(), 5256);
    EXPECT_EQ(listing.count("\r\n"), 181);
    EXPECT_EQ(listing, Fixture("untouched.asm"));
    EXPECT_EQ(buffer.count(), 181);
    EXPECT_EQ(recordCount, 1);
}

TEST_F(Export, WritesTheValuesInTheirPlaces)
{
    TrackMap map;
    map.write(17, 2, 123);
    map.write(63, 31, -5);
    map.write(0, 0, 999);
    TrackNumbers numbers;
    for (int i = 0; i < NumberCount; ++i)
        numbers[i] = i + 1;
    numbers[CarXIndex(8)] = 64;
    numbers[HeadingIndex] = -1;
    LineBuffer buffer;
    int32_t recordCount = 0;
    ExportTrack(QStringLiteral("VLTRACKZ"), buffer, map, QStringLiteral("t"), numbers, recordCount, StartAsmScript);
    // With file and buffer equal, the line checks below on the buffer hold for the file too.
    ASSERT_EQ(FileBytes("VLTRACKZ.asm"), buffer.toFileBytes());

    // lines counted from 1
    const auto line = [&](int n) { return buffer.line(n - 1); };
    EXPECT_EQ(line(2), ".db 1,2,3,4,5,6,7,64");
    EXPECT_EQ(line(3), ".db 9,10,11,12,13,14,15,16");
    EXPECT_EQ(line(4), ".db -1");
    EXPECT_EQ(line(5), ".db 18"); // checkpoint 1 xmin, then xmax, ymin, ymax
    EXPECT_EQ(line(8), ".db 21");
    EXPECT_EQ(line(20), ".db 33");
    EXPECT_EQ(line(21), ";line 0");
    EXPECT_EQ(line(22), ".db 999" + Zeros(15));
    EXPECT_EQ(line(31), ";line 2");
    EXPECT_EQ(line(33), ".db 0,123" + Zeros(14));
    EXPECT_EQ(line(176), ";line 31");
    EXPECT_EQ(line(180), ".db 0" + Zeros(14) + ",-5");
    EXPECT_EQ(line(181), ".END");
    EXPECT_EQ(buffer.count(), 181);
}

// A script in `folder` named asm.bat that appends its arguments to
// `log` in the current folder, then marks that it ran.
void WriteScript(const QString &folder, const QString &marker)
{
    const QString path = folder + "/asm.bat";
    // The log is written before the marker, and the marker appears by a rename, so whoever sees it
    // finds both complete.
    WriteBytes(path, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" >> calls.log\nprintf '%s' \"$1\" > %1.tmp && mv %1.tmp %1\n")
                         .arg(marker).toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

TEST_F(Export, StartsTheScriptOfTheCurrentFolderWithTheSlot)
{
    WriteScript(folder(), "ran");
    LineBuffer buffer;
    int32_t recordCount = 0;
    ExportTrack(QStringLiteral("VLTRACK7"), buffer, TrackMap(), InitialTrackName, ZeroNumbers(), recordCount, StartAsmScript);
    ASSERT_TRUE(WaitForFile("ran"));
    EXPECT_EQ(FileBytes("ran"), "VLTRACK7");
    EXPECT_EQ(FileBytes("calls.log"), "VLTRACK7|"); // one argument, nothing else
}

TEST_F(Export, AMissingScriptSaysNothing)
{
    ScopedPath path(QFile::encodeName(folder() + "/nothing-here"));
    // The start reports failure by its result alone; the export below must still write its listing
    // and raise no EditorError.
    EXPECT_FALSE(StartAsmScript(Slot));
    LineBuffer buffer;
    int32_t recordCount = 0;
    EXPECT_EQ(MessageOf([&] { ExportTrack(Slot, buffer, TrackMap(), InitialTrackName, ZeroNumbers(), recordCount, StartAsmScript); }),
              "(no error)");
    EXPECT_TRUE(QFile::exists("VLTRACK0.asm"));
}

TEST_F(Export, AListingThatCannotBeWrittenStopsPaintingAndStartsNoScript)
{
    WriteScript(folder(), "ran");
    // A folder under the listing's name makes creating the file fail, whereas the 1000-byte limit
    // lets the 5256-byte listing fail during writing.
    ASSERT_TRUE(QDir().mkdir("VLTRACK0.asm"));
    WriteBytes("VLTRACK1.asm", "old listing\r\n");
    struct Case {
        QString slot;
        rlim_t sizeLimit;
        QString message;
    };
    const Case cases[] = {
        {"VLTRACK0", RLIM_INFINITY, QStringLiteral("Impossible de créer le fichier VLTRACK0.asm")},
        {"VLTRACK1", 1000, QStringLiteral("Erreur d'écriture dans le flux")},
    };
    for (const Case &c : cases) {
        LineBuffer buffer;
        int32_t recordCount = 0;
        QString message;
        {
            // The inner block confines the limit to the export, before the checks and the later
            // good export.
            FileSizeLimit limit(c.sizeLimit);
            message = MessageOf([&] { ExportTrack(c.slot, buffer, TrackMap(), InitialTrackName, ZeroNumbers(), recordCount, StartAsmScript); });
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(recordCount, 1);
        EXPECT_EQ(buffer.count(), 181); // the buffer holds the whole listing
    }
    EXPECT_TRUE(QFileInfo("VLTRACK0.asm").isDir());
    // The failed write must leave the earlier listing's contents untouched.
    EXPECT_EQ(FileBytes("VLTRACK1.asm"), "old listing\r\n");

    // A good export afterwards starts the script; the log shows that the
    // failed ones did not.
    LineBuffer buffer;
    int32_t recordCount = 0;
    ExportTrack(QStringLiteral("VLTRACK2"), buffer, TrackMap(), InitialTrackName, ZeroNumbers(), recordCount, StartAsmScript);
    ASSERT_TRUE(WaitForFile("ran"));
    EXPECT_EQ(FileBytes("calls.log"), "VLTRACK2|");
}

} // namespace
