#include "PackerFixture.h"

#include "packer/ProgramFile.h"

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

} // namespace
