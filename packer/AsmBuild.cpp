#include "packer/AsmBuild.h"

#include "packer/ListingCheck.h"
#include "packer/ProgramFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Assembler = "z80-unknown-coff-as";
const std::string Objcopy = "z80-unknown-coff-objcopy";

// Below this much room left, a tool that failed is taken to have found the
// disk full: its outputs are a few kilobytes.
constexpr unsigned long long FullDiskBytes = 256 * 1024;

volatile sig_atomic_t stopSignal = 0;

void Stop(int signal)
{
    stopSignal = signal;
}

void Say(const std::string &line)
{
    std::cerr << "asm.bat: " << line << '\n';
}

// The tool's path from PATH, or nothing.
std::optional<std::string> OnPath(const std::string &tool)
{
    const char *path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t at = 0; at <= rest.size();) {
        std::size_t end = rest.find(':', at);
        if (end == std::string::npos)
            end = rest.size();
        const std::string folder = end == at ? "." : rest.substr(at, end - at);
        const std::string candidate = folder + "/" + tool;
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> ReadAll(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::string bytes;
    bool good = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    char chunk[16384];
    while (good) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            good = false;
        if (got <= 0)
            break;
        bytes.append(chunk, std::size_t(got));
    }
    ::close(fd);
    return good ? std::optional(bytes) : std::nullopt;
}

// Writes the whole file; the system's error number when it cannot.
int WriteAll(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        at += std::size_t(written);
    }
    return ::close(fd) == 0 ? 0 : errno;
}

bool DiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool LittleRoomIn(const std::string &folder)
{
    struct statvfs room {};
    return ::statvfs(folder.c_str(), &room) == 0
        && (unsigned long long)room.f_bavail * room.f_frsize < FullDiskBytes;
}

// Lowers a limit to `value` (a limit already lower stays).
void Lower(int resource, rlim_t value)
{
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0)
        return;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > value)
        limit.rlim_cur = value;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    ::setrlimit(resource, &limit);
}

// How a tool's run ended.
struct ToolEnd {
    bool started = true;
    int status = 0;
};

// Starts the tool with the arguments under the limits; -1 when it could not
// be started.
pid_t StartTool(const std::string &path, const std::vector<std::string> &arguments)
{
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The child only sets its limits and signals and runs the tool, so it
    // may borrow the packer's memory until then (no copy of it is made).
    const pid_t child = ::vfork();
    if (child == 0) {
        Lower(RLIMIT_CPU, ToolSeconds);
        Lower(RLIMIT_AS, ToolMemoryBytes);
        ::signal(SIGXFSZ, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits for the tool started. A stop asked meanwhile (SIGTERM, SIGINT,
// SIGHUP) ends the tool at once.
ToolEnd WaitForTool(pid_t child)
{
    ToolEnd end;
    if (child < 0) {
        end.started = false;
        return end;
    }
    for (;;) {
        if (stopSignal)
            ::kill(child, SIGKILL);
        if (::waitpid(child, &end.status, 0) == child)
            return end;
        if (errno != EINTR) {
            end.started = false;
            return end;
        }
    }
}

// Why a tool failed, for the user; `refused` when it simply refused the
// input.
std::string Failure(const std::string &tool, const ToolEnd &end, const std::string &refused)
{
    if (!end.started)
        return tool + " could not be run";
    if (WIFSIGNALED(end.status)) {
        switch (WTERMSIG(end.status)) {
        case SIGXCPU:
        case SIGKILL:
            return tool + " ran past its " + std::to_string(ToolSeconds) + " seconds of processor time";
        case SIGXFSZ:
            return tool + " wrote past its limit of " + std::to_string(ToolFileBytes >> 20) + " MiB a file";
        default:
            return tool + " stopped on signal " + std::to_string(WTERMSIG(end.status));
        }
    }
    return refused;
}

// The work folder and what the tools write there, removed again.
class WorkFolder {
public:
    WorkFolder()
    {
        const char *temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/vellomar-pack.XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        else
            m_error = errno;
    }
    ~WorkFolder()
    {
        if (m_path.empty())
            return;
        bool removed = true;
        for (const char *name : {"listing.s", "listing.o", "listing.bin"})
            if (::unlink((m_path + "/" + name).c_str()) != 0 && errno != ENOENT)
                removed = false;
        if (::rmdir(m_path.c_str()) != 0)
            removed = false;
        // A folder that cannot be removed is worth a warning, not the loss
        // of a program file written whole.
        if (!removed)
            Say("warning: cannot remove the work folder " + m_path + ": " + std::strerror(errno));
    }
    const std::string &path() const { return m_path; }
    int error() const { return m_error; }
    std::string file(const char *name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    int m_error = 0;
};

// The one wording of a work folder without room, whichever step found it.
std::string WorkFolderFull(const WorkFolder &work, const std::string &program)
{
    return "the disk is full (in the work folder " + work.path() + "): " + program + " was not made";
}

} // namespace

bool ReportListingProblems(const std::vector<ListingProblem> &problems, const std::string &listing)
{
    // A listing of refused lines by the thousand is named by its first ones.
    constexpr std::size_t MostNamed = 50;
    for (std::size_t i = 0; i < problems.size() && i < MostNamed; ++i)
        std::cerr << listing << ':' << problems[i].line << ": " << problems[i].message << '\n';
    if (problems.size() > MostNamed)
        std::cerr << "vellomar-pack: and " << problems.size() - MostNamed << " more refused lines\n";
    if (problems.empty())
        return false;
    std::cerr << "vellomar-pack: " << listing
              << " refused: a listing holds only labels, comments and byte lists of numbers from 0 to 255, "
                 "characters and strings, and all of its bytes must fit a calculator program\n";
    return true;
}

int BuildProgram(const std::string &slot)
{
    struct sigaction action {};
    action.sa_handler = Stop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // Nothing written may grow past 2 MiB: far more than any program file
    // and its steps need, far less than a disk. A write past it fails here
    // (rather than ending the packer); the tools get the signal.
    Lower(RLIMIT_FSIZE, ToolFileBytes);
    ::signal(SIGXFSZ, SIG_IGN);

    const std::string listing = slot + ".asm";
    const std::string program = slot + ".8xp";
    const std::optional<std::string> assembler = OnPath(Assembler);
    const std::optional<std::string> objcopy = OnPath(Objcopy);
    for (const auto &[tool, found] : {std::pair{Assembler, assembler}, std::pair{Objcopy, objcopy}})
        if (!found) {
            Say(tool + " not found on PATH (it comes with Debian's package binutils-z80)");
            return AsmBatFailed;
        }
    // The listing is read once, so an export running meanwhile cannot slip
    // in an unchecked one.
    const std::optional<std::string> text = ReadAll(listing);
    if (!text) {
        Say("cannot read " + listing);
        return AsmBatFailed;
    }
    // Inside a string the assembler reads a backslash before the closing
    // quote as an escape; every backslash of a listing is meant as itself,
    // so each one is written as its byte value between string pieces ("a\"
    // becomes "a",92,"").
    std::string source;
    source.reserve(text->size());
    for (const char c : *text) {
        if (c == '\\')
            source += "\",92,\"";
        else
            source += c;
    }
    // The assembler wraps bytes out of range with a mere warning: refuse
    // them first.
    if (ReportListingProblems(CheckListing(source), listing))
        return AsmBatFailed;

    const WorkFolder work;
    if (work.path().empty()) {
        Say(std::string("cannot make a work folder: ") + std::strerror(work.error()));
        return DiskFull(work.error()) ? AsmBatDiskFull : AsmBatFailed;
    }
    if (const int error = WriteAll(work.file("listing.s"), source); error != 0) {
        if (DiskFull(error)) {
            Say(WorkFolderFull(work, program));
            return AsmBatDiskFull;
        }
        Say("cannot write the work folder " + work.path() + ": " + std::strerror(error));
        return AsmBatFailed;
    }
    const struct {
        const std::string &tool;
        std::vector<std::string> arguments;
        std::string refused;
    } steps[] = {
        {*assembler, {"--fatal-warnings", "-o", work.file("listing.o"), work.file("listing.s")},
         "the assembler refused " + listing},
        {*objcopy, {"-O", "binary", work.file("listing.o"), work.file("listing.bin")},
         "objcopy failed on the assembled " + listing},
    };
    for (const auto &step : steps) {
        const pid_t tool = StartTool(step.tool, step.arguments);
        // The calculator file library (with glib, archives and XML under it)
        // is loaded while the assembler runs rather than before it: the
        // program file is written with it last.
        if (&step == &steps[0])
            PrepareProgramWriting();
        const ToolEnd end = WaitForTool(tool);
        if (stopSignal)
            return AsmBatFailed;
        if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0 && end.started)
            continue;
        // A tool that failed for want of room says so in its own words;
        // the room left tells it apart from one that refused the listing.
        if (WIFEXITED(end.status) && LittleRoomIn(work.path())) {
            Say(WorkFolderFull(work, program));
            return AsmBatDiskFull;
        }
        Say(Failure(step.tool.substr(step.tool.rfind('/') + 1), end, step.refused));
        return AsmBatFailed;
    }
    const std::optional<std::string> bytes = ReadAll(work.file("listing.bin"));
    if (!bytes) {
        Say("cannot read what objcopy made of " + listing);
        return AsmBatFailed;
    }
    try {
        WriteProtectedProgram(program, slot, {reinterpret_cast<const uint8_t *>(bytes->data()), bytes->size()});
    } catch (const ProgramNotSynced &error) {
        std::cerr << "vellomar-pack: " << error.what() << '\n';
        return AsmBatNotSynced;
    } catch (const ProgramWriteFailure &error) {
        std::cerr << "vellomar-pack: " << error.what() << '\n';
        return DiskFull(error.error()) ? AsmBatDiskFull : AsmBatFailed;
    } catch (const std::exception &error) {
        std::cerr << "vellomar-pack: " << error.what() << '\n';
        return AsmBatFailed;
    }
    return AsmBatDone;
}
