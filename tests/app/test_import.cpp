// vellomar --import FILE.8xp [FOLDER] and vellomar FILE.8xp: a calculator
// program made by the window's export turns back into its track; a file that
// holds no exported track changes nothing.
#include "AppTestSupport.h"
#include "WindowFixture.h"

#include "packer/ProgramFile.h"
#include "packer/TiFiles.h"
#include "track/ExportBlock.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstring>

namespace {

const QString LongTitle = QString::fromUtf8("Lap \"7\" C:\\ é twenty-five");
const QString CutTitle = LongTitle.left(21);

constexpr int32_t CodeAt(int x, int y) { return (x * 5 + y * 64 + 3) % 256; }

// A track set in the window, exported by its button with asm.bat of the
// build on PATH, under the slot VLTRACKQ of the fixture's folder.
class ImportTest : public WindowStart {
protected:
    void SetUp() override
    {
        WindowStart::SetUp();
        ASSERT_TRUE(m_folder.isValid());
    }

    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Exports from a window and returns the numbers its fields held.
    TrackNumbers exportFromTheWindow()
    {
        const QString previous = QDir::currentPath();
        const QByteArray systemPath = qgetenv("PATH");
        QDir::setCurrent(folder());
        qputenv("PATH", (PackerDir + u':').toLocal8Bit() + systemPath);
        TrackNumbers numbers{};
        {
            TForm1 window;
            window.ComboBox_filename->selectByProgram(window.ComboBox_filename->findText("VLTRACKQ"));
            window.Edit_name->setText(LongTitle);
            for (int i = 0; i < NumberCount; ++i)
                window.NumberField(i)->setValue(i == HeadingIndex ? 200 : 20 + 3 * i); // from 65 on: 64
            for (int y = 0; y < TrackMap::Rows; ++y)
                for (int x = 0; x < TrackMap::Columns; ++x)
                    window.TrackMap.write(x, y, CodeAt(x, y));
            numbers = window.ReadTrackNumbers();
            window.Button3Click(window.Button3);
        }
        qputenv("PATH", systemPath);
        QDir::setCurrent(previous);

        QDeadlineTimer deadline(60000);
        while (!QFileInfo::exists(path("VLTRACKQ.8xp")) && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(path("VLTRACKQ.8xp")));
        return numbers;
    }

    // The slot's track file of a folder, read as "Load" reads it.
    static LoadedTrack ReadBack(const QString &folder, const QString &slot)
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder);
        LineBuffer buffer;
        LoadedTrack track{};
        try {
            track = ReadTrack(slot, buffer);
        } catch (const EditorError &error) {
            ADD_FAILURE() << error.what();
        }
        QDir::setCurrent(previous);
        return track;
    }

private:
    QTemporaryDir m_folder;
};

// Writes a TI-83 Plus program file of one variable of any type.
void WriteVariable(const QString &path, const char *name, uint8_t type, const std::vector<uint8_t> &data)
{
    tifiles_library_init();
    FileContent *content = tifiles_content_create_regular(CALC_TI83P);
    VarEntry *entry = tifiles_ve_create_alloc_data(uint32_t(data.size()));
    std::memcpy(entry->data, data.data(), data.size());
    entry->size = uint32_t(data.size());
    entry->type = type;
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    tifiles_content_add_entry(content, entry);
    EXPECT_EQ(tifiles_file_write_regular(path.toLocal8Bit().constData(), content, nullptr), 0);
    tifiles_content_delete_regular(content);
}

std::vector<uint8_t> Bytes(const QByteArray &block)
{
    return std::vector<uint8_t>(block.begin(), block.end());
}

TEST_F(ImportTest, TheWindowsExportComesBackAsItsTrack)
{
    const TrackNumbers numbers = exportFromTheWindow();
    ASSERT_EQ(numbers[CarXIndex(1)], 20);
    ASSERT_EQ(numbers[CheckpointXMinIndex(3)], 64) << "a value the field limited";
    QTemporaryDir out;

    const ProgramRun run = RunProgram({"--import", "VLTRACKQ.8xp", out.path()}, folder());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(FolderEntries(out.path()), QStringList{"VLTRACKQ.vlt"});
    const LoadedTrack track = ReadBack(out.path(), "VLTRACKQ");
    EXPECT_EQ(track.title, CutTitle);
    EXPECT_EQ(track.numbers, numbers);
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            ASSERT_EQ(track.codes[y * 64 + x], CodeAt(x, y)) << x << "," << y;

    // The window form: the same track in the fields, the map and its picture,
    // in the program's folder and slot, and nothing saved.
    const QStringList before = FolderEntries(folder());
    start(path("VLTRACKQ.8xp"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(errorLines.isEmpty());
    EXPECT_EQ(CurrentFolder(), Canonical(folder()));
    EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACKQ");
    EXPECT_EQ(form->Edit_name->text(), CutTitle);
    EXPECT_EQ(form->ReadTrackNumbers(), numbers);
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            ASSERT_EQ(*form->TrackMap.read(x, y), CodeAt(x, y));
    QImage drawn(512, 256, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    RenderMap(drawn, form->TrackMap, form->TileSheet);
    EXPECT_EQ(form->Image2->grab().toImage().convertToFormat(QImage::Format_RGB32), drawn);
    EXPECT_EQ(FolderEntries(folder()), before);
}

TEST_F(ImportTest, TheSlotIsTheProgramsNameOrTheFirstSlot)
{
    TrackMap map;
    map.write(63, 31, 255);
    TrackNumbers numbers{};
    numbers[HeadingIndex] = 255; // wraps to 0 as the field takes it
    numbers[CarYIndex(8)] = 31;
    const std::vector<uint8_t> block = Bytes(ExportBlock(QStringLiteral("race"), map, numbers));
    WriteProtectedProgram(path("race.8xp").toStdString(), "RACE", block);
    WriteProtectedProgram(path("VLTRACKZ.8xp").toStdString(), "VLTRACKZ", block);

    EXPECT_EQ(RunProgram({"--import", "race.8xp"}, folder()).status, 0);
    EXPECT_EQ(RunProgram({"--import", "VLTRACKZ.8xp"}, folder()).status, 0);
    for (const char *slot : {"VLTRACK0", "VLTRACKZ"}) {
        const LoadedTrack track = ReadBack(folder(), slot);
        EXPECT_EQ(track.title, "race") << slot;
        EXPECT_EQ(track.numbers[HeadingIndex], 0) << slot;
        EXPECT_EQ(track.numbers[CarYIndex(8)], 31) << slot;
        EXPECT_EQ(track.codes[31 * 64 + 63], 255) << slot;
    }
}

// Each refusal: its status and message; the track file already in the
// folder stays as it was and nothing is added.
TEST_F(ImportTest, AFileThatHoldsNoExportedTrackChangesNothing)
{
    const QByteArray block = ExportBlock(QStringLiteral("t"), TrackMap{}, TrackNumbers{});
    std::vector<uint8_t> sized = Bytes(block);
    sized.insert(sized.begin(), {uint8_t(2103 & 0xff), uint8_t(2103 >> 8)});
    WriteVariable(path("plain.8xp"), "VLTRACK1", 0x05, sized);
    WriteProtectedProgram(path("short.8xp").toStdString(), "VLTRACK1", Bytes(block.first(2102)));
    WriteProtectedProgram(path("long.8xp").toStdString(), "VLTRACK1", Bytes(block + '\0'));
    WriteBytes(path("text.8xp"), ReadBytes(SampleTrack));
    WriteProtectedProgram(path("cut.8xp").toStdString(), "VLTRACK1", Bytes(block));
    ASSERT_TRUE(QFile::resize(path("cut.8xp"), 100));
    // An exported program file with one data byte flipped (car 5's x), and
    // one with its stored checksum changed.
    WriteProtectedProgram(path("flipped.8xp").toStdString(), "VLTRACK1", Bytes(block));
    QByteArray flipped = ReadBytes(path("flipped.8xp"));
    QByteArray checksum = flipped;
    flipped[74 + 2 + 22 + 4] = char(flipped[74 + 2 + 22 + 4] ^ 0x01);
    checksum[checksum.size() - 1] = char(checksum[checksum.size() - 1] ^ 0x80);
    WriteBytes(path("flipped.8xp"), flipped);
    WriteBytes(path("checksum.8xp"), checksum);

    struct Case {
        const char *file;
        int status;
        QString message;
    };
    const Case cases[] = {
        {"plain.8xp", 7, "plain.8xp holds a variable of type 5, not a protected program (type 6)"},
        {"short.8xp", 7, "short.8xp: a block of 2102 bytes is no exported track (those hold 2103)"},
        {"long.8xp", 7, "long.8xp: a block of 2104 bytes is no exported track (those hold 2103)"},
        {"text.8xp", 7, "text.8xp is not a calculator program file"},
        {"cut.8xp", 7, "cut.8xp is not a calculator program file (it does not read whole)"},
        {"missing.8xp", 3, "cannot open the file " + path("missing.8xp") + ": No such file or directory\n"},
        {"flipped.8xp", 7, "flipped.8xp is not a calculator program file (its checksum 0x"},
        {"checksum.8xp", 7, "checksum.8xp is not a calculator program file (its checksum 0x"},
    };
    QTemporaryDir out;
    WriteBytes(out.filePath("VLTRACK1.vlt"), "kept");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ProgramRun run = RunProgram({"--import", c.file, out.path()}, folder());
        EXPECT_EQ(run.status, c.status);
        // Named with its folder on the command line.
        QString message = c.message;
        if (message.startsWith(QString::fromLatin1(c.file)))
            message.replace(0, qsizetype(qstrlen(c.file)), path(c.file));
        EXPECT_TRUE(run.err.startsWith("vellomar: " + message)) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_EQ(FolderEntries(out.path()), QStringList{"VLTRACK1.vlt"});
        EXPECT_EQ(ReadBytes(out.filePath("VLTRACK1.vlt")), "kept");
    }

    // A track file that cannot be written: status 4.
    QTemporaryDir blocked;
    ASSERT_TRUE(QDir(blocked.path()).mkdir("VLTRACK1.vlt"));
    WriteProtectedProgram(path("VLTRACK1.8xp").toStdString(), "VLTRACK1", Bytes(block));
    const ProgramRun run = RunProgram({"--import", "VLTRACK1.8xp", blocked.path()}, folder());
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "vellomar: cannot create the file " + blocked.filePath("VLTRACK1.vlt") + ": Is a directory\n");
}

} // namespace

// A program file is read and checked by the editor's own reader: neither the
// calculator file library nor the archive libraries it pulls in are loaded,
// at the start of a run or to read a program file.
TEST_F(ImportTest, TheCalculatorFileLibraryIsNotLoadedToReadAProgramFile)
{
    const QByteArray block = ExportBlock(QStringLiteral("t"), TrackMap{}, TrackNumbers{});
    WriteProtectedProgram(path("VLTRACK2.8xp").toStdString(), "VLTRACK2", Bytes(block));
    QTemporaryDir out;
    qputenv("LD_DEBUG", "files"); // the loader lists each library it loads
    const ProgramRun version = RunProgram({"--version"}, folder());
    const ProgramRun imported = RunProgram({"--import", "VLTRACK2.8xp", out.path()}, folder());
    qunsetenv("LD_DEBUG");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.err.contains("libQt6Core")) << "the loader's list is seen";
    EXPECT_FALSE(version.err.contains("libtifiles")) << version.err.toStdString();
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("libQt6Core")) << "the loader's list is seen";
    for (const char *library : {"libtifiles", "libarchive", "libxml2", "libnettle"})
        EXPECT_FALSE(imported.err.contains(QString::fromLatin1(library))) << library;
    EXPECT_TRUE(QFile::exists(out.filePath("VLTRACK2.vlt")));
}
