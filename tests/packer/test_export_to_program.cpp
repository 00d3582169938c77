// The whole road of "Export -> .8xp": the editor's export writes the listing
// and starts asm.bat from the current folder, which leaves the program file.
#include "PackerFixture.h"

#include "tests/AsmScriptStart.h"
#include "track/Export.h"
#include "track/ExportBlock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString Script = QStringLiteral(VL_ASM_SCRIPT);
const QString DataDir = QStringLiteral(VL_TEST_DATA_DIR);

// The current folder and PATH for one test, as the editor runs with them.
class EditorFolder {
public:
    EditorFolder(const QString &folder, const QString &pathFolder)
        : m_previous(QDir::currentPath()), m_path(qgetenv("PATH"))
    {
        QDir::setCurrent(folder);
        qputenv("PATH", (pathFolder + ":").toLocal8Bit() + m_path);
    }
    ~EditorFolder()
    {
        QDir::setCurrent(m_previous);
        qputenv("PATH", m_path);
    }

private:
    QString m_previous;
    QByteArray m_path;
};

TEST(ExportToProgram, TheExportedTrackArrivesWholeInTheProgramFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // asm.bat in the current folder finds vellomar-pack on PATH.
    ASSERT_TRUE(QFile::copy(Script, dir.filePath("asm.bat")));
    EditorFolder folder(dir.path(), QFileInfo(Script).absolutePath());

    TrackMap map;
    for (int row = 0; row < TrackMap::Rows; ++row)
        for (int column = 0; column < TrackMap::Columns; ++column)
            map.write(column, row, FixtureCode(column, row));
    TrackNumbers numbers;
    std::copy(FixtureNumbers.begin(), FixtureNumbers.end(), numbers.begin());
    LineBuffer buffer;
    int32_t recordCount = 0;
    ExportTrack(QStringLiteral("VLTRACK7"), buffer, map, QString::fromLatin1(FixtureTitle), numbers, recordCount, StartAsmScript);

    QFile golden(DataDir + "/VLTRACK7.asm"), exported(dir.filePath("VLTRACK7.asm"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), golden.readAll()) << "the fixture listing is no longer the editor's";

    // The script runs on its own; the program file appears whole, by a rename.
    const QString programPath = dir.filePath("VLTRACK7.8xp");
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(programPath) && !deadline.hasExpired())
        QThread::msleep(20);
    const auto program = ReadProgramFile(programPath.toStdString());
    ASSERT_TRUE(program) << "no program file from the export";
    EXPECT_EQ(program->name, "VLTRACK7");
    std::vector<uint8_t> expected{2103 & 0xff, 2103 >> 8};
    const std::vector<uint8_t> block = FixtureBlock();
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(program->data, expected);

    // The block as track/ lays it out for the import is the one assembled.
    const QByteArray laidOut = ExportBlock(QString::fromLatin1(FixtureTitle), map, numbers);
    EXPECT_EQ(std::vector<uint8_t>(laidOut.begin(), laidOut.end()), block);
}

} // namespace
