// Listing a calculator's variables and bringing programs back from it, over
// the libraries' virtual link, from a virtual calculator that serves what it
// holds as a TI-83 Plus (the link protocol) or a TI-84 Plus (its own USB
// protocol) does, and from one that answers what no calculator sends.
#include "link/CalculatorTransfers.h"
#include "tests/link/harness/VirtualCalculator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Held {
    std::string name;
    uint8_t type;
    bool archived;
    std::vector<uint8_t> data;
};


// A program's data: its size word, then `size` bytes none alike in a row.
std::vector<uint8_t> ProgramBytes(std::size_t size, unsigned seed)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + seed);
    return ProgramData(bytes);
}

const std::vector<Held> &Holding()
{
    static const std::vector<Held> held = {
        {"VLTRACK1", 0x06, false, ProgramBytes(2103, 5)},
        {"NOTES", 0x05, true, ProgramBytes(40, 9)},
    };
    return held;
}

struct Protocol {
    const char *calculator;
    const char *cable;
};
const Protocol LinkProtocol{"ti83p", "tie"};
const Protocol UsbProtocol{"ti84p-usb", "tie-usb"};

class ReceiveOverTheLink : public ::testing::TestWithParam<Protocol> {
protected:
    std::string holdingFile(const std::vector<Held> &held = Holding())
    {
        const std::string path = folder.filePath(QStringLiteral("holding")).toStdString();
        std::ofstream out(path);
        out << "free 21000 900000\n";
        for (const Held &variable : held)
            out << HeldVariable(variable.name, variable.type, variable.archived, variable.data);
        return path;
    }

    TransferOptions options(std::chrono::milliseconds silence = 3000ms)
    {
        TransferOptions options;
        options.cable = LinkCableNamed(GetParam().cable);
        options.silence = silence;
        options.cancel = &cancel;
        options.fetchSize = 2105; // the data of programs of a track's size comes with a listing
        options.progress = [this](std::size_t sent, std::size_t total) { progress.push_back({sent, total}); };
        options.taken = [this](std::size_t index) { taken.push_back(index); };
        return options;
    }

    QTemporaryDir folder;
    std::atomic<bool> cancel{false};
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    std::vector<std::size_t> taken;
};

// The transfer's failure, if it failed.
template <typename Transfer>
std::optional<LinkError> FailureOf(Transfer &&transfer)
{
    try {
        transfer();
        return std::nullopt;
    } catch (const LinkError &error) {
        return error;
    }
}

TEST_P(ReceiveOverTheLink, ListsWhatTheCalculatorHoldsAndNothingElse)
{
    VirtualCalculator calculator(GetParam().calculator, "serve", holdingFile());
    const CalculatorListing listing = ListCalculator(options());
    calculator.finish(100ms);
    const CalculatorContents &contents = listing.contents;

    ASSERT_EQ(contents.variables.size(), 2u); // no entries for settings it never sent
    EXPECT_EQ(contents.variables[0].name, "VLTRACK1");
    EXPECT_EQ(contents.variables[0].type, 0x06);
    EXPECT_EQ(contents.variables[0].size, 2105u);
    EXPECT_FALSE(contents.variables[0].archived);
    EXPECT_TRUE(contents.variables[0].isProgram());
    EXPECT_EQ(contents.variables[1].name, "NOTES");
    EXPECT_EQ(contents.variables[1].size, 42u);
    EXPECT_TRUE(contents.variables[1].archived);
    ASSERT_TRUE(contents.freeRam);
    EXPECT_EQ(*contents.freeRam, 21000u);
    EXPECT_FALSE(contents.calculator.empty());
    // The program the size of a track's comes with the listing, whole.
    ASSERT_EQ(listing.programs.size(), 1u);
    EXPECT_EQ(listing.programs[0].index, 0u);
    EXPECT_EQ(listing.programs[0].data, Holding()[0].data);
}

TEST_P(ReceiveOverTheLink, BringsAProgramBackByteForByte)
{
    for (const Held &held : Holding()) {
        VirtualCalculator calculator(GetParam().calculator, "serve", holdingFile());
        const CalculatorListing listing = ReceiveFromCalculator(held.name, options());
        calculator.finish(100ms);
        ASSERT_EQ(listing.programs.size(), 1u) << held.name;
        EXPECT_EQ(listing.programs[0].variable.name, held.name);
        EXPECT_EQ(listing.programs[0].data, held.data) << held.name;
    }
}

TEST_P(ReceiveOverTheLink, AMissingProgramIsToldApart)
{
    // Not in the listing; in it, but the calculator says it has none.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"serve", "VLTRACKZ"}, {"serve:missing-skip", "VLTRACK1"}, {"serve:missing-eot", "VLTRACK1"}};
    for (const auto &[answer, name] : cases) {
        SCOPED_TRACE(answer);
        VirtualCalculator calculator(GetParam().calculator, answer, holdingFile());
        const auto failure = FailureOf([&] { ReceiveFromCalculator(name, options()); });
        calculator.finish(100ms);
        ASSERT_TRUE(failure) << "a program that is not there came back";
        EXPECT_EQ(failure->kind(), LinkFailure::NoSuchProgram);
        EXPECT_EQ(failure->problem().program, name);
    }
}

TEST_P(ReceiveOverTheLink, NamesThatAreNoTextAreListedEscaped)
{
    VirtualCalculator calculator(GetParam().calculator, "serve:odd-names", holdingFile());
    const CalculatorListing listing = ListCalculator(options());
    calculator.finish(100ms);
    std::vector<std::string> shown;
    for (const CalculatorVariable &variable : listing.contents.variables)
        shown.push_back(variable.shownName());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "\\x01\\xFF\\x2F"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "\\x2E\\x2E\\x2FX"), shown.end());
    for (const std::string &name : shown)
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
}

// Each hostile answer is a clear failure, well within the silence limit,
// and nothing of it comes back as a program.
TEST_P(ReceiveOverTheLink, HostileAnswersFailClearly)
{
    const std::vector<std::string> faults = {"many-entries", "listing-cut", "listing-silent", "short-data",
                                             "long-data",    "size-word",   "listed-size",    "bad-checksum",
                                             "other-name",   "other-type",  "repeated",       "out-of-order",
                                             "silent",       "garbage",     "flip",           "cut-off"};
    for (const std::string &fault : faults) {
        SCOPED_TRACE(fault);
        VirtualCalculator calculator(GetParam().calculator, "serve:" + fault, holdingFile());
        const auto started = std::chrono::steady_clock::now();
        // A listing fault is caught by the listing; the others when the
        // track the listing named comes with it.
        const auto failure = FailureOf([&] { ListCalculator(options(2000ms)); });
        const auto took = std::chrono::steady_clock::now() - started;
        calculator.finish(100ms);
        ASSERT_TRUE(failure) << "the hostile answer was taken";
        EXPECT_EQ(failure->kind(), LinkFailure::LinkBroken) << int(failure->fault());
        EXPECT_TRUE(failure->fault() == LinkFault::BadPacket || failure->fault() == LinkFault::CalculatorSilent)
            << int(failure->fault());
        EXPECT_LT(took, 2000ms + 1500ms);
    }
}

// Hostile answers drawn from a seed: every round ends, with the program
// whole or with a clear failure.
TEST_P(ReceiveOverTheLink, RandomHostileRoundsAllEnd)
{
    const int rounds = std::getenv("VL_HOSTILE_ROUNDS") ? std::atoi(std::getenv("VL_HOSTILE_ROUNDS")) : 24;
    int failures = 0;
    for (int seed = 1; seed <= rounds; ++seed) {
        SCOPED_TRACE(seed);
        VirtualCalculator calculator(GetParam().calculator, "serve:random:" + std::to_string(seed), holdingFile());
        try {
            const CalculatorListing listing = ReceiveFromCalculator("VLTRACK1", options(500ms));
            ASSERT_EQ(listing.programs.size(), 1u);
            EXPECT_EQ(listing.programs[0].data, Holding()[0].data) << "a changed program came back as whole";
        } catch (const LinkError &error) {
            ++failures;
            EXPECT_NE(error.kind(), LinkFailure::Cancelled);
            // The link's program gave its outcome: nothing crashed it.
            EXPECT_NE(error.fault(), LinkFault::HelperCrashed);
            EXPECT_NE(error.fault(), LinkFault::HelperNoOutcome);
        }
        calculator.finish(100ms);
    }
    EXPECT_GT(failures, 0);
}

TEST_P(ReceiveOverTheLink, ACancelStopsASilentCalculatorAtOnce)
{
    VirtualCalculator calculator(GetParam().calculator, "serve:silent", holdingFile());
    const auto started = std::chrono::steady_clock::now();
    std::thread canceller([this] {
        std::this_thread::sleep_for(700ms);
        cancel = true;
    });
    const auto failure = FailureOf([&] { ReceiveFromCalculator("VLTRACK1", options(20000ms)); });
    const auto took = std::chrono::steady_clock::now() - started;
    canceller.join();
    ASSERT_TRUE(failure) << "the silent calculator's program came back";
    EXPECT_EQ(failure->kind(), LinkFailure::Cancelled);
    EXPECT_LT(took, 700ms + 500ms);
    calculator.finish(100ms);
}

// A busy process on every core: the silence is still noticed on the wall
// clock, three seconds after the calculator's last byte.
TEST_P(ReceiveOverTheLink, SilenceIsNoticedInWallTimeOnALoadedMachine)
{
    VirtualCalculator calculator(GetParam().calculator, "serve:silent", holdingFile());
    // The machine is loaded once the exchange has begun (the listing takes
    // a moment), for the whole silence.
    BusyCores busy;
    std::thread loader([&busy] {
        std::this_thread::sleep_for(300ms);
        busy.start();
    });
    const auto started = std::chrono::steady_clock::now();
    const auto failure = FailureOf([&] { ReceiveFromCalculator("VLTRACK1", options(3000ms)); });
    loader.join();
    const auto took = std::chrono::steady_clock::now() - started;
    busy.stop();
    calculator.finish(100ms);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->fault(), LinkFault::CalculatorSilent);
    EXPECT_EQ(failure->problem().code, 3);
    // The start and the listing take a moment before the silence; a count
    // of processor time would come seconds later on a loaded machine.
    EXPECT_GE(took, 3000ms);
    EXPECT_LT(took, 3000ms + 1500ms);
}

// Several programs in one session; a calculator whose memory fills up
// refuses the third, and the session tells that one apart.
TEST_P(ReceiveOverTheLink, SendsSeveralInOneSessionUntilTheMemoryIsFull)
{
    const std::string holding = holdingFile();
    std::ofstream(holding, std::ios::app) << "room 2\n";
    VirtualCalculator calculator(GetParam().calculator, "serve", holding);
    std::vector<ProtectedProgram> programs;
    for (const char *name : {"VLTRACK1", "VLTRACK2", "VLTRACK3"})
        programs.push_back({name, std::vector<uint8_t>(2103, uint8_t(name[7]))});
    const auto failure = FailureOf([&] { SendPrograms(programs, options()); });
    ASSERT_TRUE(failure) << "a full calculator took the program";
    EXPECT_EQ(failure->fault(), LinkFault::MemoryFull);
    EXPECT_EQ(failure->problem().program, "VLTRACK3");
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().second, 2105u);
    // What it took is there, as sent.
    const CalculatorListing listing = ListCalculator(options());
    const CalculatorRecord record = calculator.finish(100ms);
    EXPECT_EQ(record.storedAll, (std::vector<std::string>{"VLTRACK1", "VLTRACK2"}));
    ASSERT_EQ(listing.contents.variables.size(), 3u);
    EXPECT_EQ(listing.contents.variables[2].name, "VLTRACK2");
    ASSERT_EQ(listing.programs.size(), 2u);
    EXPECT_EQ(listing.programs[1].data, ProgramData(programs[1].bytes));
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, ReceiveOverTheLink, ::testing::Values(LinkProtocol, UsbProtocol),
                         [](const auto &info) { return std::string(info.param.cable == std::string("tie") ? "LinkProtocol" : "Usb"); });

} // namespace
