/*
 * Checks how calculator program files are written, read back and refused, mostly by round trips
 * through real files in a temporary folder. The writer's output is the starting point: some tests
 * read it straight back, others change its bytes first and expect the reader to throw with a
 * particular reason. Fixture variables make files the writer would not, such as one with two
 * programs. After a change inside the data section the checksum must be written again, or the
 * reader stops at the checksum and the intended check is not reached. The last test follows one
 * path through each way an exported file can be turned down.
 */
#include "PackerFixture.h"

#include "packer/ProgramFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace {

// Accepted names have one to eight characters, capital letters or digits, with a letter first.
// VLTRACK10 fails only by its length of nine, and 0TRACK only by its leading digit.
TEST(ProgramFile, TakesOnlyNamesTheCalculatorTakes)
{
    for (const char *name : {"A", "VLTRACK0", "VLTRACKZ", "Z9"})
        EXPECT_TRUE(IsProgramName(name)) << name;
    for (const char *name : {"", "VLTRACK10", "vltrack0", "0TRACK", "VL-TRACK", "VL TRACK", "../A"})
        EXPECT_FALSE(IsProgramName(name)) << name;
}

// The data read back is the size word and then the program, hence two bytes more than were passed
// in. The word is put together low byte first and must equal the full size at the limit; one byte
// more must throw.
TEST(ProgramFile, SizeWordCountsTheBytesUpToTheLargestProgram)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("BIG.8xp").toStdString();
    std::vector<uint8_t> bytes(MaxProgramBytes, 0xa5);
    WriteProtectedProgram(path, "BIG", bytes);
    const auto program = ReadProgramFile(path);
    ASSERT_TRUE(program);
    ASSERT_EQ(program->data.size(), MaxProgramBytes + 2);
    EXPECT_EQ(program->data[0] | program->data[1] << 8, int(MaxProgramBytes));

    bytes.push_back(0);
    EXPECT_THROW(WriteProtectedProgram(path, "BIG", bytes), std::runtime_error);
}

// The parent folder does not exist, so the write cannot succeed whatever the user's rights. The
// message must carry the full path as it was passed in.
TEST(ProgramFile, FailureNamesTheFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("missing/A.8xp").toStdString();
    try {
        WriteProtectedProgram(path, "A", std::vector<uint8_t>{1, 2, 3});
        FAIL() << "written into a missing folder";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("cannot write " + path), std::string::npos) << error.what();
    }
}

// The data of a program: its size word, then the bytes.
std::vector<uint8_t> WithSizeWord(const std::vector<uint8_t> &bytes)
{
    // The low byte goes first: 3 bytes give 3, 0 and 2103 bytes give 0x37, 0x08. Two bytes hold
    // sizes up to 65535.
    std::vector<uint8_t> data{uint8_t(bytes.size() & 0xff), uint8_t(bytes.size() >> 8)};
    for (uint8_t b : bytes)
        data.push_back(b);
    return data;
}

TEST(ProgramFile, ReadsBackTheProtectedProgramItWrote)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("VLTRACK7.8xp").toStdString();
    const std::vector<uint8_t> block = FixtureBlock();
    WriteProtectedProgram(path, "VLTRACK7", block);
    const ProtectedProgram program = ReadProtectedProgram(path);
    EXPECT_EQ(program.name, "VLTRACK7");
    EXPECT_EQ(program.bytes, block);

    // An empty program is valid, with a size word of 0. It replaces the earlier file at the same
    // path, and its name E need not match the file's name.
    WriteProtectedProgram(path, "E", {});
    EXPECT_TRUE(ReadProtectedProgram(path).bytes.empty());
}

TEST(ProgramFile, ReadingRefusesWhatIsNoSingleProtectedProgram)
{
    QTemporaryDir dir;
    const std::vector<uint8_t> bytes{1, 2, 3};
    struct Case {
        const char *what;
        std::vector<FixtureVariable> variables;
        const char *message;
    };
    // Each case has one thing wrong. The plain program's size word agrees with its bytes, so its
    // type 5 is what gets it refused; the last case claims 9 bytes and holds 3.
    const std::vector<Case> cases = {
        {"a plain program", {{"VLTRACK1", 0x05, WithSizeWord(bytes)}}, "not a protected program (type 6)"},
        {"a real number", {{"A", 0x00, std::vector<uint8_t>(9, 0)}}, "not a protected program (type 6)"},
        {"two programs", {{"A", 0x06, WithSizeWord(bytes)}, {"B", 0x06, WithSizeWord(bytes)}}, "holds 2 variables"},
        {"a size word that lies", {{"A", 0x06, {9, 0, 1, 2, 3}}}, "size word (9) disagrees with its 3 bytes"},
    };
    for (const Case &c : cases) {
        const std::string path = dir.filePath("P.8xp").toStdString();
        ASSERT_TRUE(WriteFixtureProgramFile(path, c.variables)) << c.what;
        try {
            ReadProtectedProgram(path);
            ADD_FAILURE() << c.what << " read as a protected program";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

// A text file, a cut file and a missing one share the same phrase in their messages. Catching
// std::runtime_error covers both the refused and the unreadable kind.
TEST(ProgramFile, ReadingRefusesAFileThatIsNoProgramFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("VLTRACK1.8xp");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(".db \"not a program\",0\r\n");
    file.close();
    const QString cut = dir.filePath("CUT.8xp");
    WriteProtectedProgram(cut.toStdString(), "CUT", FixtureBlock());
    // 60 bytes keep the 55 before the data section and only 5 of the variable's entry.
    ASSERT_TRUE(QFile::resize(cut, 60));

    for (const QString &path : {text, cut, dir.filePath("MISSING.8xp")}) {
        try {
            ReadProtectedProgram(path.toStdString());
            ADD_FAILURE() << path.toStdString() << " read as a program file";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find("is not a calculator program file"), std::string::npos)
                << error.what();
        }
    }
}

} // namespace

namespace {

std::vector<uint8_t> FileOf(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and an empty vector comes back.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    QFile file(QString::fromStdString(path));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
}

unsigned Word(const std::vector<uint8_t> &bytes, std::size_t at)
{
    // Low byte first. The index is not checked, so both at and at + 1 must lie inside the vector.
    return bytes[at] | unsigned(bytes[at + 1]) << 8;
}

void PutWord(std::vector<uint8_t> &bytes, std::size_t at, unsigned value)
{
    bytes[at] = uint8_t(value & 0xff);
    // Bits above the sixteenth are dropped here, which makes a sum passed in wrap modulo 65536 as
    // the checksum needs.
    bytes[at + 1] = uint8_t(value >> 8);
}

// The checksum over the data section, written again after a change inside
// it, so that the check under test is the one that sees the change.
void Resum(std::vector<uint8_t> &bytes)
{
    unsigned sum = 0;
    // The sum starts at the data section, offset 55, and stops before the last two bytes, which
    // hold the checksum itself.
    for (std::size_t i = 55; i + 2 < bytes.size(); ++i)
        sum += bytes[i];
    PutWord(bytes, bytes.size() - 2, sum);
}

// A program file as the packer writes it, then changed in one place: each
// change is refused as a calculator refuses it, with the reason named.
TEST(ProgramFile, ReadingChecksWhatACalculatorChecks)
{
    QTemporaryDir dir;
    const std::string good = dir.filePath("VLTRACK1.8xp").toStdString();
    WriteProtectedProgram(good, "VLTRACK1", FixtureBlock());
    const std::vector<uint8_t> original = FileOf(good);
    ASSERT_EQ(original.size(), 55u + 2 + 13 + 2 + 2 + 2103 + 2);
    // The entry is a header length word (13), a first data length at Entry + 2, the type, the name
    // at Entry + 5, two more bytes, and a second data length at Entry + 15. The variable's data
    // thus starts at 72 with its size word, and the program's own bytes at 74.
    constexpr std::size_t Entry = 55, VarData = 55 + 2 + 13 + 2;

    struct Case {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> change;
        const char *message;
    };
    // Changes that call Resum aim at checks behind the checksum. The first two leave it out
    // because the checksum mismatch is what they test.
    const std::vector<Case> cases = {
        {"one data byte flipped", [](auto &b) { b[VarData + 2 + 22] ^= 0x01; },
         "checksum 0x"},
        {"the stored checksum flipped", [](auto &b) { b[b.size() - 2] ^= 0x10; }, "checksum 0x"},
        {"the signature", [](auto &b) { b[5] = '2'; }, "no program file signature"},
        {"a data length too long", [](auto &b) { PutWord(b, 53, Word(b, 53) + 1); }, "does not read whole"},
        {"a byte added at the end", [](auto &b) { b.push_back(0); }, "does not read whole"},
        {"the file cut short", [](auto &b) { b.resize(40); }, "does not read whole"},
        {"a variable length too long",
         [](auto &b) {
             // Both lengths grow together, from 2105 to 2106, so they still agree and only the end
             // of the section is overrun.
             PutWord(b, Entry + 2, Word(b, Entry + 2) + 1);
             PutWord(b, Entry + 2 + 13, Word(b, Entry + 2 + 13) + 1);
             Resum(b);
         },
         "variable 1 runs past the end of the data section"},
        {"the two variable lengths disagree",
         [](auto &b) {
             // Only the first length shrinks, to 2104; the second keeps 2105, the size word plus
             // 2103 bytes.
             PutWord(b, Entry + 2, Word(b, Entry + 2) - 1);
             Resum(b);
         },
         "the two data lengths of variable 1 disagree (2104 and 2105)"},
        {"a header length of 12", [](auto &b) { PutWord(b, Entry, 12), Resum(b); },
         "variable 1 has a header of 12 bytes, not 11 or 13"},
        {"a second variable", [](auto &b) {
             // The variable once more after itself, the data length grown.
             const std::vector<uint8_t> entry(b.begin() + Entry, b.end() - 2);
             b.insert(b.end() - 2, entry.begin(), entry.end());
             // The entry is 17 + 2105 = 2122 bytes, so the section length becomes 4244.
             PutWord(b, 53, unsigned(2 * entry.size()));
             Resum(b);
         },
         "holds 2 variables, not one program"},
        {"a nameless program", [](auto &b) { std::fill_n(b.begin() + Entry + 5, 8, 0), Resum(b); },
         "holds a program without a name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = original;
        c.change(bytes);
        const std::string path = dir.filePath("changed.8xp").toStdString();
        WriteFile(path, bytes);
        try {
            ReadProtectedProgram(path);
            ADD_FAILURE() << "read as a program";
        } catch (const ProgramFileRefused &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            // Position 0 means the message begins with the path.
            EXPECT_EQ(std::string(error.what()).find(path), 0u) << error.what();
        }
        // The same bytes must be refused without a file, so the checks do not depend on how the
        // bytes were read.
        EXPECT_THROW(ProgramOfFileBytes(bytes, "changed.8xp"), ProgramFileRefused);
    }
    // The unchanged file reads, from its bytes as from the file.
    EXPECT_EQ(ProgramOfFileBytes(original, good).bytes, FixtureBlock());
}

TEST(ProgramFile, AFileThatCannotBeReadIsToldApartFromOneThatIsRefused)
{
    QTemporaryDir dir;
    for (const QString &path : {dir.filePath("missing.8xp"), dir.path()})
        EXPECT_THROW(ReadProtectedProgram(path.toStdString()), ProgramFileUnreadable) << path.toStdString();
    const std::string fifo = dir.filePath("pipe.8xp").toStdString();
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(ReadProtectedProgram(fifo), ProgramFileUnreadable); // and no wait on it
    const std::string big = dir.filePath("big.8xp").toStdString();
    WriteFile(big, std::vector<uint8_t>(MaxProgramFileBytes + 1, 0));
    EXPECT_THROW(ReadProtectedProgram(big), ProgramFileRefused);
}

// The export's own program file: there, new, whole, of its name and bytes.
TEST(ProgramFile, AnExportTakesOnlyItsOwnNewAndWholeProgramFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("VLTRACK1.8xp").toStdString();
    const std::vector<uint8_t> block = FixtureBlock();
    const auto now = std::filesystem::file_time_type::clock::now();
    // Turns the outcome into one string, "taken" or the fault's word and its message, so that each
    // expectation compares both at once.
    const auto check = [&](const std::string &name, const std::vector<uint8_t> &bytes,
                           std::filesystem::file_time_type notBefore) -> std::string {
        const auto refusal = RefusalOfExportedProgram(path, name, bytes, notBefore);
        if (!refusal)
            return "taken";
        // Indexed by the fault's numeric value, so the words must keep the order of the
        // ExportedProgramFault enumerators.
        static const char *const words[] = {"missing", "unreadable", "older", "not a program", "other name",
                                            "other bytes"};
        // The name found in the file is filled in for OtherName and empty for the other faults.
        EXPECT_EQ(refusal->found.empty(), refusal->fault != ExportedProgramFault::OtherName) << refusal->message;
        return std::string(words[int(refusal->fault)]) + ": " + refusal->message;
    };
    EXPECT_EQ(check("VLTRACK1", block, now), "missing: asm.bat VLTRACK1 left no " + path);

    WriteProtectedProgram(path, "VLTRACK1", block);
    // The file's own time is used rather than the clock, as file times can be coarser. A time
    // equal to the limit counts as new; a limit one millisecond later makes the file older.
    const auto written = std::filesystem::last_write_time(path);
    EXPECT_EQ(check("VLTRACK1", block, written), "taken");
    EXPECT_EQ(check("VLTRACK1", block, written - std::chrono::hours(1)), "taken");
    EXPECT_EQ(check("VLTRACK1", block, written + std::chrono::milliseconds(1)),
              "older: " + path + " is older than the export: asm.bat left an earlier program file");
    EXPECT_EQ(check("VLTRACK2", block, written), "other name: " + path + " holds the program VLTRACK1, not VLTRACK2");
    std::vector<uint8_t> other = block;
    // One flipped bit leaves the length alone, so the message gives 2103 on both sides.
    other[30] ^= 1;
    EXPECT_EQ(check("VLTRACK1", other, written),
              "other bytes: " + path + " does not hold the exported track (2103 bytes that differ from its 2103)");

    std::vector<uint8_t> flipped = FileOf(path);
    flipped[100] ^= 4;
    WriteFile(path, flipped);
    // Rewriting changed the file's time; putting it back leaves the flipped byte as the only
    // difference from the file taken above.
    std::filesystem::last_write_time(path, written);
    EXPECT_EQ(check("VLTRACK1", block, written).rfind("not a program: " + path + " is not a calculator program file (its checksum", 0), 0u);

    // A folder in its place cannot be read as a program file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // The limit lies an hour back, so the new folder cannot be turned down for its age.
    EXPECT_EQ(check("VLTRACK1", block, now - std::chrono::hours(1)).rfind("unreadable: ", 0), 0u);
}

} // namespace
