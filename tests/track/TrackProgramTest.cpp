// A track's program file read back: one reader for the import, the send and
// a file opened at start, which tells a file it cannot read from one that
// holds no calculator program and from a program that holds no track.
#include "packer/ProgramFile.h"
#include "track/Export.h"
#include "track/ExportBlock.h"
#include "track/TrackProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Kind = TrackProgramError::Kind;

class TrackProgramFile : public ::testing::Test {
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString WriteProgram(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(ProgramFileName(name));
        WriteProtectedProgram(QFile::encodeName(path).toStdString(), name.toStdString(),
                              std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return path;
    }
    static QByteArray Block()
    {
        TrackMap map;
        map.write(3, 4, 200);
        TrackNumbers numbers{};
        numbers[0] = 17;
        return ExportBlock(QStringLiteral("Lac"), map, numbers);
    }
    QTemporaryDir folder;
};

TEST_F(TrackProgramFile, AnExportedTrackReadsBackWithItsSlot)
{
    const TrackProgram read = ReadTrackProgram(WriteProgram(QStringLiteral("VLTRACK4"), Block()));
    EXPECT_EQ(read.program.name, "VLTRACK4");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read.program.bytes.data()), qsizetype(read.program.bytes.size())),
              Block());
    EXPECT_EQ(read.program.dataBytes(), std::size_t(ExportBlockBytes) + 2);
    EXPECT_EQ(read.slot, "VLTRACK4");
    EXPECT_EQ(read.track.title, "Lac");
    EXPECT_EQ(read.track.numbers[0], 17);
    EXPECT_EQ(read.track.codes[TrackMap::CellIndex(3, 4)], 200);
    // A program that is no slot's lands in the first slot.
    EXPECT_EQ(ReadTrackProgram(WriteProgram(QStringLiteral("OTHER"), Block())).slot, "VLTRACK0");
}

// Each bad file gets its kind, and a text that names the file as given for
// the window and with its folder for the command line.
TEST_F(TrackProgramFile, BadFilesAreRefusedByKind)
{
    QFile good(WriteProgram(QStringLiteral("VLTRACK4"), Block()));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    QByteArray flipped = whole;
    flipped[flipped.size() - 100] = char(flipped[flipped.size() - 100] ^ 0x01); // a data byte: the checksum disagrees
    const QString pipe = folder.filePath(QStringLiteral("pipe.8xp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char *what;
        QString path;
        Kind kind;
        QString says; // the start of the window's text, after the file's name as given
    } cases[] = {
        {"no file", folder.filePath(QStringLiteral("VLTRACK9.8xp")), Kind::Unreadable, {}},
        {"a folder", folder.path(), Kind::Unreadable, {}},
        {"a named pipe (no wait on it)", pipe, Kind::Unreadable, {}},
        {"text", Write(QStringLiteral("text.8xp"), "not a program\n"), Kind::NotAProgramFile,
         " is not a calculator program file"},
        {"cut", Write(QStringLiteral("cut.8xp"), whole.left(whole.size() / 2)), Kind::NotAProgramFile,
         " is not a calculator program file (it does not read whole)"},
        {"a flipped data byte", Write(QStringLiteral("flipped.8xp"), flipped), Kind::NotAProgramFile,
         " is not a calculator program file (its checksum"},
        {"larger than any", Write(QStringLiteral("big.8xp"), QByteArray(qsizetype(MaxProgramFileBytes) + 1, '*')),
         Kind::NotAProgramFile, " is not a calculator program file (it is larger than any"},
        {"no track block", WriteProgram(QStringLiteral("SHORT"), "abc"), Kind::NotATrack,
         ": a block of 3 bytes is no exported track (those hold 2103)"},
    };
    for (const auto &bad : cases) {
        SCOPED_TRACE(bad.what);
        try {
            ReadTrackProgram(bad.path);
            ADD_FAILURE() << "taken for a track's program";
        } catch (const TrackProgramError &error) {
            EXPECT_EQ(error.kind(), bad.kind) << error.what();
            if (bad.kind == Kind::Unreadable) {
                EXPECT_EQ(error.message(), "Impossible d'ouvrir le fichier " + bad.path);
                EXPECT_TRUE(error.detailed().startsWith("cannot open the file ")) << error.detailed().toStdString();
                EXPECT_TRUE(error.detailed().contains(bad.path + ": ")) << error.detailed().toStdString();
            } else {
                // The command line's words name the reader's reason; the
                // window's say in French what the file is not.
                EXPECT_TRUE(error.detailed().startsWith(bad.path + bad.says)) << error.detailed().toStdString();
                EXPECT_EQ(error.message(), bad.kind == Kind::NotATrack
                                               ? bad.path + " ne contient pas de circuit exporté"
                                               : bad.path + " n'est pas un fichier programme de calculatrice");
            }
        }
    }
}

// A relative name stays so for the window and gets its folder for the
// command line.
TEST_F(TrackProgramFile, ARelativeNameGetsItsFolderOnlyInTheDetailedText)
{
    Write(QStringLiteral("text.8xp"), "not a program\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    try {
        ReadTrackProgram(QStringLiteral("text.8xp"));
        ADD_FAILURE() << "taken for a track's program";
    } catch (const TrackProgramError &error) {
        EXPECT_EQ(error.message(), "text.8xp n'est pas un fichier programme de calculatrice");
        EXPECT_TRUE(error.detailed().startsWith(QDir(QDir::currentPath()).filePath("text.8xp")
                                                + " is not a calculator program file"))
            << error.detailed().toStdString();
    }
    QDir::setCurrent(before);
}

} // namespace
