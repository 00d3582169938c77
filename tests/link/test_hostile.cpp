// A hostile calculator on the libraries' virtual link: forced answers a
// calculator never sends, one per check, and rounds of random faults driven
// by a seed, on both protocols. Every send ends with its outcome, within the
// silence limit, the link's program never crashing; the end of a send waits
// for the last acknowledgement on the clock; the link's program's own death,
// silence and memory are watched.
#include "link/CalculatorTransfers.h"
#include "link/TiLink.h"
#include "tests/link/harness/VirtualCalculator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

ProtectedProgram TrackProgram()
{
    ProtectedProgram program;
    program.name = "VLTRACK1";
    program.bytes.resize(2103);
    // Gives 3, 10, 17 and so on, cut to a byte. As 7 is odd, the pattern repeats only after 256
    // bytes, so lost or shifted data shows in a comparison. Every call builds the same program,
    // which lets tests call it again for the expected value.
    for (std::size_t i = 0; i < program.bytes.size(); ++i)
        program.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return program;
}

// An empty `error` means the send was reported as done; `report` is filled only then, while
// `usage` and `took` are set either way.
struct Outcome {
    std::optional<LinkError> error;
    SendReport report;
    LinkProgramUsage usage;
    std::chrono::steady_clock::duration took{};
};

// Turns a LinkError into a value the tests can inspect; any other exception goes through and fails
// the test. The usage is read right after the send because it is that of the last link program.
Outcome Send(const char *cable, std::chrono::milliseconds silence = 1s)
{
    TransferOptions options;
    options.cable = LinkCableNamed(cable);
    options.silence = silence;
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    try {
        outcome.report = SendProgram(TrackProgram(), options);
    } catch (const LinkError &error) {
        outcome.error = error;
    }
    outcome.took = std::chrono::steady_clock::now() - start;
    outcome.usage = LastLinkProgramUsage();
    return outcome;
}

// --- Each check, forced.

struct Forced {
    const char *calculator;
    const char *cable;
    const char *fault; // as the virtual calculator names it
    PacketFault refused;
};

class ForcedFault : public ::testing::TestWithParam<Forced> {};

TEST_P(ForcedFault, IsRefusedWithItsOwnFailure)
{
    const Forced &c = GetParam();
    VirtualCalculator calculator(c.calculator, std::string("fault:") + c.fault);
    const Outcome outcome = Send(c.cable);
    // The send is over, so the calculator gets no more time; its report is read once it has ended.
    const CalculatorRecord record = calculator.finish(0ms);
    // First makes sure the calculator really played this fault, and once: a send that failed for
    // another reason would prove nothing about the check.
    ASSERT_EQ(record.faults, std::vector<std::string>{c.fault})
        << record.errors << (outcome.error ? " fault " + std::to_string(int(outcome.error->fault())) : " sent");
    ASSERT_TRUE(outcome.error) << "a send to a calculator answering " << c.fault << " reported as sent";
    EXPECT_EQ(outcome.error->kind(), LinkFailure::LinkBroken);
    EXPECT_EQ(outcome.error->fault(), LinkFault::BadPacket) << int(outcome.error->fault());
    EXPECT_EQ(outcome.error->problem().packet, c.refused);
    EXPECT_EQ(outcome.error->problem().program, "VLTRACK1");
    EXPECT_TRUE(record.stored.empty());
    // The libraries never got to grow the link program's memory.
    EXPECT_LT(outcome.usage.peakMemoryKiB, 64 * 1024) << "KiB";
    std::cout << c.fault << ": link program's peak " << outcome.usage.peakMemoryKiB << " KiB\n";
}

INSTANTIATE_TEST_SUITE_P(
    EachPacket, ForcedFault,
    ::testing::Values(Forced{"ti84p-usb", "tie-usb", "empty-error", PacketFault::ShortError},
                      Forced{"ti84p-usb", "tie-usb", "empty-delay", PacketFault::ShortDelay},
                      Forced{"ti84p-usb", "tie-usb", "small-buffer", PacketFault::BufferSizeTooSmall},
                      Forced{"ti84p-usb", "tie-usb", "large-buffer", PacketFault::BufferSizeTooLarge},
                      Forced{"ti84p-usb", "tie-usb", "endless-continuation", PacketFault::BeyondAnnounced},
                      Forced{"ti84p-usb", "tie-usb", "huge-announcement", PacketFault::Oversized},
                      Forced{"ti84p-usb", "tie-usb", "cut-announcement", PacketFault::CutShort},
                      Forced{"ti83p", "tie", "ack-cts-twice", PacketFault::RepeatedClearToSend},
                      Forced{"ti83p", "tie", "ack-twice", PacketFault::RepeatedAcknowledge},
                      Forced{"ti83p", "tie", "cts-twice", PacketFault::RepeatedClearToSend}),
    [](const auto &info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, and no name
        // twice: "ack-cts-twice" becomes "ack_cts_twice".
        std::string name = info.param.fault;
        for (char &c : name)
            if (c == '-')
                c = '_';
        return name;
    });

// --- Rounds of random faults.

int Rounds()
{
    // Unset gives 12 rounds. A text that is no number reads as 0 and is raised to 1, as is a
    // negative one, so at least one round runs.
    const char *rounds = std::getenv("VELLOMAR_HOSTILE_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : 12;
}

class HostileRounds : public ::testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(HostileRounds, EndEachWithItsOutcomeAndNeverCrashTheLinkProgram)
{
    const auto [calculator, cable] = GetParam();
    int sent = 0, failed = 0, crashed = 0, hung = 0;
    for (int round = 0; round < Rounds(); ++round) {
        // The seed is the round's number, so a failing round can be found again from the trace.
        SCOPED_TRACE("seed " + std::to_string(round));
        // Made anew in the loop, so the previous calculator and its lock are gone first. Two alive
        // at once in one process would wait for each other forever, as flock also holds between
        // two opens of the same file.
        VirtualCalculator hostile(calculator, "hostile", std::to_string(round));
        const Outcome outcome = Send(cable);
        const CalculatorRecord record = hostile.finish(0ms);
        std::string faults;
        for (const std::string &fault : record.faults)
            faults += fault + ' ';
        SCOPED_TRACE("faults " + faults);
        // Counted and checked after the loop, so that one slow round does not hide the others. The
        // send's silence limit is 1 s here.
        if (outcome.took > 15s)
            ++hung;
        // Either result is accepted from a hostile calculator, as its faults may leave the send
        // able to finish; what counts is that a send reported as done arrived whole.
        if (!outcome.error) {
            ++sent;
            // Never a send reported that the calculator did not take.
            EXPECT_EQ(record.stored, "VLTRACK1") << record.errors;
            EXPECT_EQ(record.data, ProgramData(TrackProgram().bytes));
            continue;
        }
        ++failed;
        const LinkFault fault = outcome.error->fault();
        // These three mean the link program itself went wrong. Other faults are the expected way
        // for a round to fail.
        if (fault == LinkFault::HelperCrashed || fault == LinkFault::HelperNoOutcome
            || fault == LinkFault::HelperGarbled)
            ++crashed;
        // Nothing here cancels, so that outcome would be a wrong report.
        EXPECT_NE(outcome.error->kind(), LinkFailure::Cancelled);
        EXPECT_LT(outcome.usage.peakMemoryKiB, 64 * 1024) << "KiB";
    }
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(hung, 0);
    std::cout << "hostile rounds (" << calculator << "): " << Rounds() << " rounds, " << sent << " sent, " << failed
              << " failed, " << crashed << " link program crashes, " << hung << " hangs\n";
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, HostileRounds,
                         ::testing::Values(std::make_pair("ti83p", "tie"), std::make_pair("ti84p-usb", "tie-usb")),
                         [](const auto &info) { return std::string(info.param.second) == "tie" ? "TI83Plus" : "TI84PlusUsb"; });

// --- The end of a send.

TEST(EndOfSend, ACalculatorThatDoesNotAcknowledgeTheEndStillTookTheProgram)
{
    // Each calculator has a block of its own, as the second cannot take the link's lock until the
    // first is destroyed.
    Outcome with, without;
    {
        VirtualCalculator calculator("ti83p", "store");
        with = Send("tie", 3s);
        // Keeps the default patience, so the calculator can end by itself and write down what it
        // stored.
        EXPECT_EQ(calculator.finish().stored, "VLTRACK1");
    }
    {
        VirtualCalculator calculator("ti83p", "no-end-ack");
        without = Send("tie", 3s);
        EXPECT_EQ(calculator.finish().stored, "VLTRACK1");
    }
    ASSERT_FALSE(with.error) << int(with.error->fault());
    ASSERT_FALSE(without.error) << int(without.error->fault());
    // The wait for the missing acknowledgement sleeps: it adds next to no
    // processor time (the libraries' own wait would add its two seconds).
    EXPECT_LT(without.usage.processorTime, with.usage.processorTime + 150ms)
        << without.usage.processorTime.count() << " us against " << with.usage.processorTime.count() << " us";
}

// --- The link program's own end, watched.

// The link program this process started, once it runs.
pid_t LinkProgramChild()
{
    // Looks 500 times with 2 ms between, so for at least a second, then gives up with -1. A child
    // carries the new program's name only after its exec, so an early look can miss it.
    for (int i = 0; i < 500; ++i) {
        DIR *processes = opendir("/proc");
        while (const dirent *entry = readdir(processes)) {
            // Entries that are no process, such as "self", read as 0 and are skipped.
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            // The process may have ended since the folder was read; the line is then empty and the
            // entry is passed over.
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The name stands in brackets and may hold spaces or brackets itself, so the fields
            // are counted from the last ')'. In "4321 (vellomar-link) S 4300", close + 2 lands on
            // the S, and the parent read is 4300.
            const auto close = line.rfind(')');
            if (line.find("(vellomar-link)") == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            // Another test run on the machine may have a link program too; only a child of this
            // process will do.
            if (parent == getpid()) {
                closedir(processes);
                return pid;
            }
        }
        closedir(processes);
        std::this_thread::sleep_for(2ms);
    }
    return -1;
}

TEST(LinkProgram, ItsDeathIsALinkFailure)
{
    // A silent calculator keeps the link program waiting, which gives the thread time to find it.
    VirtualCalculator calculator("ti83p", "silent");
    // Started before Send(), which blocks until the link program's end has been noticed.
    std::thread killer([] {
        const pid_t child = LinkProgramChild();
        // The -1 of a search that found nothing must not reach kill(), where it stands for every
        // process this user may signal.
        if (child > 0)
            kill(child, SIGABRT); // as the C library ends a program that overran a buffer
    });
    const Outcome outcome = Send("tie", 3s);
    // Joined before the first ASSERT: returning from the test with the thread still joinable would
    // end the whole test program.
    killer.join();
    calculator.finish(0ms);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind(), LinkFailure::LinkBroken);
    EXPECT_EQ(outcome.error->fault(), LinkFault::HelperCrashed) << int(outcome.error->fault());
    // For a crash the problem's code is the signal that ended the link program.
    EXPECT_EQ(outcome.error->problem().code, SIGABRT);
}

TEST(LinkProgram, ItsSilenceIsALinkFailureWithinTheLimit)
{
    VirtualCalculator calculator("ti83p", "silent");
    std::thread stopper([] {
        const pid_t child = LinkProgramChild();
        // A stopped process is alive but says nothing, and SIGSTOP cannot be caught, so only the
        // watch on the clock can end this send.
        if (child > 0)
            kill(child, SIGSTOP);
    });
    // The link's program is watched for its silence limit and two seconds.
    const Outcome outcome = Send("tie", 1s);
    stopper.join();
    calculator.finish(0ms);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->fault(), LinkFault::HelperSilent) << int(outcome.error->fault());
    // The watch should give up after about 3 s (1 s and the two more); 10 s leaves room for a
    // loaded machine.
    EXPECT_LT(outcome.took, 10s);
}

TEST(LinkProgram, LeavesNoDescriptorBehind)
{
    // The count takes in ".", ".." and the descriptor opendir itself holds. They are the same in
    // both counts, so they cancel out.
    const auto descriptors = [] {
        int count = 0;
        DIR *fds = opendir("/proc/self/fd");
        while (readdir(fds))
            ++count;
        closedir(fds);
        return count;
    };
    {
        // A first send before counting, so that anything opened once and kept for the life of the
        // process is in `before` already.
        VirtualCalculator calculator("ti84p-usb", "store");
        ASSERT_FALSE(Send("tie-usb").error);
    }
    const int before = descriptors();
    for (int i = 0; i < 5; ++i) {
        // Rounds 0, 2 and 4 use the USB protocol, 1 and 3 the other. Each calculator is gone at
        // the end of its round, and its lock's descriptor with it.
        VirtualCalculator calculator(i % 2 ? "ti83p" : "ti84p-usb", "store");
        const Outcome outcome = Send(i % 2 ? "tie" : "tie-usb");
        EXPECT_FALSE(outcome.error);
    }
    EXPECT_EQ(descriptors(), before);
}

// --- A cable is a row.

TEST(LinkCables, ARowAddedToATableIsACable)
{
    const std::vector<LinkCable> table = {
        {"emulator-again", {{CABLE_TIE, PORT_2, CALC_TI83P}}, CableHint::StartEmulator, false},
    };
    const LinkCable *cable = LinkCableNamed("emulator-again", table);
    ASSERT_TRUE(cable);
    // Without the table the name is unknown, so the row found above came from the table given and
    // not from the built-in cables.
    EXPECT_FALSE(LinkCableNamed("emulator-again"));
    VirtualCalculator calculator("ti83p", "store");
    TransferOptions options;
    options.cable = cable;
    // Called directly and not through Send(): a LinkError here is uncaught and fails the test.
    const SendReport report = SendProgram(TrackProgram(), options);
    EXPECT_EQ(calculator.finish().stored, "VLTRACK1");
    EXPECT_EQ(report.bytes, TrackProgram().dataBytes());
}

} // namespace
