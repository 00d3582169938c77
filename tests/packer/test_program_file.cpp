#include "PackerFixture.h"

#include "packer/ProgramFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(ProgramFile, TakesOnlyNamesTheCalculatorTakes)
{
    for (const char *name : {"A", "VLTRACK0", "VLTRACKZ", "Z9"})
        EXPECT_TRUE(IsProgramName(name)) << name;
    for (const char *name : {"", "VLTRACK10", "vltrack0", "0TRACK", "VL-TRACK", "VL TRACK", "../A"})
        EXPECT_FALSE(IsProgramName(name)) << name;
}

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
