// Sending a program over the libraries' virtual link to a virtual calculator
// that answers as a TI-83 Plus (the link protocol) or a TI-84 Plus (its own
// USB protocol), and checks what arrives byte for byte.
#include "link/CalculatorTransfers.h"
#include "tests/link/harness/VirtualCalculator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The sizes checked on the link are 2 larger, 2105, because the size word travels in front of the
// block.
constexpr std::size_t TrackBlockBytes = 2103;

// A track's block as the export lays it out: 2103 bytes, none alike in a row.
ProtectedProgram TrackProgram(const std::string &name = "VLTRACK1")
{
    ProtectedProgram program;
    program.name = name;
    program.bytes.resize(TrackBlockBytes);
    // The values run 3, 10, 17 and so on, wrapping from 255 (i = 36) to 6 (i = 37). Neighbours
    // always differ, so a byte lost or doubled on the way shifts the rest and shows in the
    // comparison.
    for (std::size_t i = 0; i < program.bytes.size(); ++i)
        program.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return program;
}

struct Protocol {
    const char *calculator; // as the virtual calculator names it
    const char *cable;      // as the command line names it
    unsigned memoryFullCode; // what the calculator answers when its memory is full
    unsigned lockedCode;     // ... and when it will not replace a program
    const char *model;       // the calculator's model, as its maker names it
};

const Protocol LinkProtocol{"ti83p", "tie", 3, 2, "TI-83 Plus"};
const Protocol UsbProtocol{"ti84p-usb", "tie-usb", 0x000c, 0x0012, "TI-84 Plus"};

std::string ProtocolName(const ::testing::TestParamInfo<Protocol> &info)
{
    return std::string(info.param.cable) == "tie" ? "TI83Plus" : "TI84PlusUsb";
}

class SendOverTheLink : public ::testing::TestWithParam<Protocol> {
protected:
    TransferOptions Options(std::chrono::milliseconds silence = 3s)
    {
        TransferOptions options;
        options.cable = LinkCableNamed(GetParam().cable);
        options.silence = silence;
        options.progress = [this](std::size_t sent, std::size_t total) { progress.push_back({sent, total}); };
        return options;
    }

    // Sends and returns the error, if any.
    std::optional<LinkError> Send(const ProtectedProgram &program, const TransferOptions &options)
    {
        try {
            report = SendProgram(program, options);
            return std::nullopt;
        } catch (const LinkError &error) {
            return error;
        }
    }

    std::vector<std::pair<std::size_t, std::size_t>> progress;
    SendReport report;
};

TEST_P(SendOverTheLink, TheCalculatorReceivesTheExactProgram)
{
    VirtualCalculator calculator(GetParam().calculator, "store");
    const ProtectedProgram program = TrackProgram();
    const auto error = Send(program, Options());
    const CalculatorRecord record = calculator.finish();
    ASSERT_FALSE(error) << error->what();

    ASSERT_TRUE(record.headerSeen) << record.errors;
    EXPECT_EQ(record.name, NameBytes("VLTRACK1"));
    EXPECT_EQ(record.type, 6u) << "a protected program";
    EXPECT_EQ(record.size, TrackBlockBytes + 2);
    EXPECT_EQ(record.attribute, 0u) << "sent to RAM, not archived";
    // The size word, low byte first, then the 2103-byte block.
    ASSERT_EQ(record.data.size(), TrackBlockBytes + 2);
    EXPECT_EQ(record.data[0], TrackBlockBytes & 0xff);
    EXPECT_EQ(record.data[1], TrackBlockBytes >> 8);
    EXPECT_EQ(record.data, ProgramData(program.bytes));
    EXPECT_EQ(record.stored, "VLTRACK1");
    EXPECT_EQ(record.exitStatus, 0) << record.errors;
    EXPECT_EQ(report.bytes, TrackBlockBytes + 2);
    EXPECT_FALSE(report.calculator.empty());
    // The model as its maker names it: the one of the cable's protocol.
    EXPECT_EQ(report.model, GetParam().model);

    // The bytes sent grow to the whole, each call out of the same total.
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].second, TrackBlockBytes + 2);
        if (i > 0) {
            EXPECT_GE(progress[i].first, progress[i - 1].first);
        }
    }
    EXPECT_EQ(progress.back().first, TrackBlockBytes + 2);
    EXPECT_GT(progress.size(), 2u) << "progress reported along the way, not only at the end";
}

TEST_P(SendOverTheLink, AProgramOfTheSameNameIsReplaced)
{
    // The third argument makes the calculator hold a program of this name before the send begins.
    VirtualCalculator calculator(GetParam().calculator, "store", "VLTRACK1");
    const auto error = Send(TrackProgram(), Options());
    const CalculatorRecord record = calculator.finish();
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(record.replaced, "VLTRACK1") << record.errors;
    // TrackProgram builds the same bytes at every call, so a second one can serve as the expected
    // value.
    EXPECT_EQ(record.data, ProgramData(TrackProgram().bytes));
}

TEST_P(SendOverTheLink, AFullMemoryIsARefusal)
{
    VirtualCalculator calculator(GetParam().calculator, "memory-full");
    const auto error = Send(TrackProgram(), Options());
    const CalculatorRecord record = calculator.finish();
    ASSERT_TRUE(error) << "a refused program reported as sent";
    EXPECT_EQ(error->kind(), LinkFailure::Refused);
    EXPECT_EQ(error->fault(), LinkFault::MemoryFull);
    EXPECT_EQ(error->problem().program, "VLTRACK1");
    EXPECT_EQ(record.refused, int(GetParam().memoryFullCode)) << record.errors;
    EXPECT_TRUE(record.stored.empty());
}

TEST_P(SendOverTheLink, AProgramTheCalculatorWillNotReplaceIsARefusal)
{
    // On the link protocol the calculator's "skip" answer makes the library
    // report success with nothing stored.
    VirtualCalculator calculator(GetParam().calculator, "locked", "VLTRACK1");
    const auto error = Send(TrackProgram(), Options());
    const CalculatorRecord record = calculator.finish();
    ASSERT_TRUE(error) << "a refused program reported as sent";
    EXPECT_EQ(error->kind(), LinkFailure::Refused);
    EXPECT_EQ(error->fault(), LinkFault::WillNotReplace);
    EXPECT_EQ(record.refused, int(GetParam().lockedCode)) << record.errors;
    EXPECT_TRUE(record.stored.empty());
}

TEST_P(SendOverTheLink, ACalculatorGoingSilentInTheMiddleIsReportedAfterItsSilenceLimit)
{
    VirtualCalculator calculator(GetParam().calculator, "silent");
    const auto start = std::chrono::steady_clock::now();
    const auto error = Send(TrackProgram(), Options(1s));
    const auto took = std::chrono::steady_clock::now() - start;
    const CalculatorRecord record = calculator.finish(0ms);
    ASSERT_TRUE(record.wentSilent) << record.errors;
    ASSERT_TRUE(error) << "a silent calculator reported as having taken the program";
    EXPECT_EQ(error->kind(), LinkFailure::LinkBroken);
    EXPECT_EQ(error->fault(), LinkFault::CalculatorSilent) << int(error->fault());
    EXPECT_EQ(error->problem().code, 1) << "the seconds of silence";
    EXPECT_EQ(error->problem().program, "VLTRACK1");
    EXPECT_TRUE(record.stored.empty());
    EXPECT_GE(took, 1s);
    EXPECT_LT(took, 1s + 1500ms);
}

// A busy process on every core, from the moment the data goes out: the
// silence is counted on the wall clock, not in the processor time a loaded
// machine hands out slowly.
TEST_P(SendOverTheLink, SilenceIsReportedInWallTimeOnALoadedMachine)
{
    VirtualCalculator calculator(GetParam().calculator, "silent");
    BusyCores busy;
    TransferOptions options = Options(3s);
    options.progress = [&busy](std::size_t sent, std::size_t) {
        if (sent > 0)
            busy.start();
    };
    const auto start = std::chrono::steady_clock::now();
    const auto error = Send(TrackProgram(), options);
    const auto took = std::chrono::steady_clock::now() - start;
    const bool loaded = busy.started();
    busy.stop();
    const CalculatorRecord record = calculator.finish(0ms);
    ASSERT_TRUE(loaded) << "the data never went out";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault(), LinkFault::CalculatorSilent) << int(error->fault());
    EXPECT_EQ(error->problem().code, 3);
    EXPECT_TRUE(record.stored.empty());
    // Three seconds after the calculator's last packet (our data went out
    // after it, so no sooner), plus the start of the link's program and the
    // greeting, a few tens of milliseconds on an idle machine: 1.5 s leaves
    // room for a loaded one, where a count of processor time would come
    // many seconds late.
    EXPECT_GE(took, 3s);
    EXPECT_LT(took, 3s + 1500ms);
}

TEST_P(SendOverTheLink, ACancelStopsTheSendWithinHalfASecond)
{
    // A calculator that holds the send once the data has begun: the cancel
    // comes before it could be stored, while the link's program waits for
    // an answer that does not come.
    VirtualCalculator calculator(GetParam().calculator, "silent");
    std::atomic<bool> cancel = false;
    std::atomic<bool> begun = false;
    TransferOptions options = Options(20s);
    options.cancel = &cancel;
    options.progress = [&begun](std::size_t sent, std::size_t) {
        if (sent > 0)
            begun = true;
    };
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
        for (int i = 0; i < 10000 && !begun; ++i)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(300ms);
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
    });
    const auto error = Send(TrackProgram(), options);
    const auto stopped = std::chrono::steady_clock::now();
    canceller.join();
    const CalculatorRecord record = calculator.finish(0ms);
    ASSERT_TRUE(begun) << "the data never went out";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), LinkFailure::Cancelled) << int(error->fault());
    EXPECT_EQ(error->problem().program, "VLTRACK1");
    EXPECT_TRUE(record.stored.empty());
    EXPECT_LT(stopped - cancelledAt, 500ms);
}

TEST_P(SendOverTheLink, AnEmulatorThatNeverAnswersIsNoCalculator)
{
    // The far end of the link reads what comes and says nothing.
    VirtualCalculator far(GetParam().calculator, "drain", "100000");
    const auto start = std::chrono::steady_clock::now();
    const auto error = Send(TrackProgram(), Options(1s));
    const auto took = std::chrono::steady_clock::now() - start;
    far.finish(0ms);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), LinkFailure::NoCalculator);
    EXPECT_EQ(error->fault(), LinkFault::NoAnswer) << int(error->fault());
    EXPECT_EQ(error->problem().code, 1) << "the seconds it was given";
    EXPECT_EQ(error->problem().program, "VLTRACK1");
    EXPECT_LT(took, 1s + 1500ms);
}

// A user sending again at once: each send is a session of its own, and the
// calculator (an emulator staying on the link) takes every one.
TEST_P(SendOverTheLink, SendsOneAfterAnotherReachTheSameCalculator)
{
    QTemporaryDir folder;
    const std::string holding = folder.filePath(QStringLiteral("holding")).toStdString();
    std::ofstream(holding) << "free 24000 1000000\n";
    VirtualCalculator calculator(GetParam().calculator, "serve", holding);
    std::vector<std::string> sent;
    for (const char *name : {"VLTRACK1", "VLTRACK2", "VLTRACK1", "VLTRACK3", "VLTRACK4"}) {
        SCOPED_TRACE(name);
        const auto error = Send(TrackProgram(name), Options());
        ASSERT_FALSE(error) << int(error->fault());
        sent.push_back(name);
    }
    const CalculatorRecord record = calculator.finish(0ms);
    EXPECT_EQ(record.storedAll, sent) << record.errors;
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, SendOverTheLink, ::testing::Values(LinkProtocol, UsbProtocol), ProtocolName);

TEST(SendOverTheLinkAlone, NoCalculatorOnTheLink)
{
    VirtualLinkTurn turn; // the link to ourselves, without a calculator
    for (const char *cable : {"tie", "tie-usb"}) {
        TransferOptions options;
        options.cable = LinkCableNamed(cable);
        try {
            SendProgram(TrackProgram(), options);
            ADD_FAILURE() << "sent to nobody";
        } catch (const LinkError &error) {
            EXPECT_EQ(error.kind(), LinkFailure::NoCalculator);
            EXPECT_EQ(error.fault(), LinkFault::NoEmulator) << int(error.fault());
            EXPECT_EQ(error.problem().hint, CableHint::StartEmulator);
        }
    }
}

TEST(LinkCables, NamesReadBack)
{
    for (const LinkCable &cable : LinkCables()) {
        EXPECT_EQ(LinkCableNamed(cable.name), &cable) << cable.name;
        EXPECT_FALSE(cable.candidates.empty()) << cable.name;
    }
    EXPECT_EQ(&DefaultLinkCable(), LinkCableNamed("usb"));
    EXPECT_TRUE(LinkCableNamed("usb")->probed);
    EXPECT_FALSE(LinkCableNamed("silverlink")->probed);
    EXPECT_EQ(LinkCableNamed("tie")->hint, CableHint::StartEmulator);
    EXPECT_EQ(LinkCableNamed("usb")->hint, CableHint::PlugIn);
    EXPECT_FALSE(LinkCableNamed("USB"));
    EXPECT_FALSE(LinkCableNamed("tcp"));
    EXPECT_FALSE(LinkCableNamed(""));
}

} // namespace
