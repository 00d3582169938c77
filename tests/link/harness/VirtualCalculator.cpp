/*
 * Runs the calculator as a child process, with its standard error and report in a fresh temporary
 * folder. The constructor returns once the child has written "ready" on a pipe; finish() then
 * reaps or ends it and parses the report into a CalculatorRecord. A positive m_pid means a child
 * still has to be reaped, and both finish() and the destructor go by it. The link's lock is a
 * member, so it is taken before the child starts and released after the destructor has ended it.
 * The free functions at the end build the bytes and text that tests hold up against a record or
 * hand to the calculator.
 */
#include "tests/link/harness/VirtualCalculator.h"

#include "link/CalculatorLink.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Takes two digits at a time: "4e4f" gives 0x4e, 0x4f. An odd last digit is dropped, and a pair
// that starts with no hex digit makes std::stoi throw.
std::vector<uint8_t> FromHex(const std::string &text)
{
    std::vector<uint8_t> bytes;
    // Written as i + 1 < size, since size() - 1 would wrap around on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A file that cannot be opened reads as an empty string, so a calculator that ended before writing
// its report leaves the record at its defaults.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

VirtualLinkTurn::VirtualLinkTurn()
{
    // Beside the link's own pipes, which the libraries keep in the system's
    // temporary folder.
    const std::string path = (std::filesystem::temp_directory_path() / "vellomar-virtual-link.lock").string();
    // Close-on-exec matters here: a flock belongs to the open file, so a copy inherited by the
    // calculator would keep the lock after this object closed its own.
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    while (flock(m_fd, LOCK_EX) != 0)
        if (errno != EINTR)
            throw std::runtime_error("cannot lock " + path + ": " + std::strerror(errno));
    // Nobody else is on the link now: what a program ended on it left
    // behind goes, and so do bytes an earlier exchange left unread in its
    // pipes (the library's names for them).
    DropLeftOverVirtualLink();
    for (const char *pipe : {"/tmp/.vlc_0_1", "/tmp/.vlc_1_0"}) {
        // Without O_NONBLOCK, opening a pipe nobody writes to would block here.
        const int fd = open(pipe, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[4096];
        // Ends on 0 when no writer is left, or on -1 when a writer is there but the pipe is empty.
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
    }
}

VirtualLinkTurn::~VirtualLinkTurn()
{
    if (m_fd >= 0)
        close(m_fd); // releases the lock
}

VirtualCalculator::VirtualCalculator(const std::string &protocol, const std::string &answer, const std::string &held)
{
    // mkdtemp writes the folder's name over the X's, hence a writable copy with its own
    // terminating zero.
    const std::string pattern = (std::filesystem::temp_directory_path() / "vl-calculator-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make a folder for the calculator's report");
    m_folder = name.data();

    int out[2];
    // Both ends close on exec; the child keeps just the copy that adddup2 makes on its standard
    // output, so the pipe ends when the child does.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string errors = m_folder + "/errors";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string report = m_folder + "/report";
    // The arguments go by position: protocol, answer, report path, then the held one if there is
    // one. argv points into these strings, so args must not change once argv is filled.
    std::vector<std::string> args = {VL_VIRTUAL_CALCULATOR, protocol, answer, report};
    if (!held.empty())
        args.push_back(held);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error number instead of setting errno, which is why the message
    // below is made from the result.
    const int spawned = posix_spawn(&m_pid, VL_VIRTUAL_CALCULATOR, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end left open here, the read below would never see the end of the pipe, and a
    // calculator that died early would cost the whole 20 seconds.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        m_pid = -1;
        throw std::runtime_error(std::string("cannot start the virtual calculator: ") + std::strerror(spawned));
    }
    // Its end of the link is open once it says so.
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // "ready" may arrive in pieces, so the text is gathered and searched each time. The 100 ms
    // poll lets the deadline be looked at while nothing comes; a read of 0 means the child has
    // ended.
    while (said.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd wait{out[0], POLLIN, 0};
        if (poll(&wait, 1, 100) > 0) {
            char buffer[64];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            said.append(buffer, std::size_t(n));
        }
    }
    close(out[0]);
    if (said.find("ready\n") == std::string::npos)
        throw std::runtime_error("the virtual calculator did not open its end of the link: " + ReadAll(errors));
}

namespace {

// Switches the calculator off: it closes its end of the link (so the link's
// shared count stays right), or is killed after two seconds.
int SwitchOff(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    // 400 tries 5 ms apart make the two seconds. A death by signal is returned as 128 plus its
    // number, as shells do: 143 for SIGTERM. The child is reaped on return, so finish() must clear
    // m_pid.
    for (int i = 0; i < 400; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 128 + SIGKILL;
}

} // namespace

// The child goes before its folder, which it may still be writing to. The error code keeps
// remove_all from throwing out of a destructor.
VirtualCalculator::~VirtualCalculator()
{
    if (m_pid > 0)
        SwitchOff(m_pid);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// waitpid comes before the clock, so even with a patience of 0 a calculator that has already ended
// keeps its own exit status. A second call finds no child and just reads the files again.
CalculatorRecord VirtualCalculator::finish(std::chrono::milliseconds patience)
{
    CalculatorRecord record;
    const auto until = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (m_pid > 0) {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // Forgotten once reaped: the system may give the number to another process, which the
            // destructor would then signal.
            m_pid = -1;
            record.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            record.exitStatus = SwitchOff(m_pid);
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    record.errors = ReadAll(m_folder + "/errors");
    std::istringstream report(ReadAll(m_folder + "/report"));
    std::string item;
    // The report is words parted by white space, each item followed by its values. Unknown words
    // are skipped; a repeated item overwrites the earlier one, except that storedAll and faults
    // gather theirs.
    while (report >> item) {
        if (item == "header") {
            std::string name;
            report >> name >> record.type >> record.size >> record.attribute;
            record.name = FromHex(name);
            record.headerSeen = true;
        } else if (item == "data") {
            std::string hex;
            report >> hex;
            record.data = FromHex(hex);
        } else if (item == "stored") {
            report >> record.stored;
            record.storedAll.push_back(record.stored);
        } else if (item == "replaced") {
            report >> record.replaced;
        } else if (item == "refused") {
            report >> record.refused;
        } else if (item == "silent") {
            record.wentSilent = true;
        } else if (item == "fault") {
            std::string fault;
            report >> fault;
            record.faults.push_back(fault);
        }
    }
    return record;
}

void BusyCores::start()
{
    if (started())
        return;
    // hardware_concurrency() may return 0 when the count is unknown; one process is started then.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // volatile keeps the loop from being optimised away. The child never leaves it, so it
            // runs none of the test's code.
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        // A failed fork gives -1, which must stay out of the list: kill(-1, SIGKILL) in stop()
        // would reach every process this user may signal.
        if (pid > 0)
            m_busy.push_back(pid);
    }
}

void BusyCores::stop()
{
    for (const pid_t pid : m_busy) {
        kill(pid, SIGKILL);
        // Reaps the killed child, which would otherwise stay as a zombie until the test program
        // ends.
        waitpid(pid, nullptr, 0);
    }
    m_busy.clear();
}

std::vector<uint8_t> ProgramData(const std::vector<uint8_t> &bytes)
{
    // 2103 bytes are 0x0837, so the data starts 0x37, 0x08 and is 2105 bytes long. The size word
    // holds at most 65535.
    std::vector<uint8_t> data(bytes.size() + 2);
    data[0] = static_cast<uint8_t>(bytes.size() & 0xff);
    data[1] = static_cast<uint8_t>(bytes.size() >> 8);
    std::copy(bytes.begin(), bytes.end(), data.begin() + 2);
    return data;
}

// ("NOTES", 5, false, ProgramData({1, 2, 3})) gives "var 4e4f544553 5 0 0300010203" and a line
// end.
std::string HeldVariable(const std::string &name, unsigned type, bool archived, const std::vector<uint8_t> &data)
{
    static const char digits[] = "0123456789abcdef";
    const auto hex = [](const auto &bytes) {
        std::string text;
        for (const auto c : bytes) {
            // The cast comes first because a char above 0x7f may be negative and would index
            // before the digits.
            text += digits[uint8_t(c) >> 4];
            text += digits[uint8_t(c) & 15];
        }
        return text;
    };
    return "var " + hex(name) + ' ' + std::to_string(type) + ' ' + (archived ? '1' : '0') + ' ' + hex(data) + '\n';
}

std::vector<uint8_t> NameBytes(const std::string &name)
{
    // "NOTES" becomes its five letters and three zeros; a name longer than 8 is cut.
    std::vector<uint8_t> bytes(8, 0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 8), bytes.begin());
    return bytes;
}
