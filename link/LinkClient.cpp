// The editor's side of the link's own program: it starts vellomar-link for
// one transfer, under limits, writes the request, reads its frames with
// bounds and watches it end.
#include "link/CalculatorLink.h"

#include "link/LinkPipe.h"
#include "link/LinkRequest.h"
#include "link/TiLink.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VL_LINK_FOLDER_FROM_PROGRAM
#error "VL_LINK_FOLDER_FROM_PROGRAM is not defined (link/CMakeLists.txt sets it)"
#endif
#ifndef VL_LINK_PROGRAM_BUILT
#error "VL_LINK_PROGRAM_BUILT is not defined (link/CMakeLists.txt sets it)"
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char *ProgramName = "vellomar-link";
constexpr int VirtualLinkCable = CABLE_TIE;
constexpr int ChildSocket = 3;

// The link program's limits: no calculator can make it take more.
#ifdef VL_SANITIZED
// The sanitizers reserve terabytes of address space for their shadow.
constexpr rlim_t AddressSpace = RLIM_INFINITY;
#else
constexpr rlim_t AddressSpace = rlim_t(512) << 20;
#endif
constexpr rlim_t ProcessorSeconds = 60;
constexpr rlim_t Descriptors = 64;
constexpr int LinkProgramNiceness = 10;

// How long the program may take to end once it gave its outcome. Ending it
// is the last resort: the libraries' virtual link keeps a count of the
// programs on it that only a program closing its end lowers, so an
// emulator's link ended this way looks busy until the emulator closes its
// own end.
constexpr auto EndGrace = 2s;
constexpr int LookEveryMs = 20;

thread_local LinkProgramUsage lastUsage;

std::string FolderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string OwnProgram()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    path[length] = '\0';
    return path;
}

bool Runnable(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

LinkProblem Problem(LinkFault fault, int code = 0, std::string detail = {})
{
    LinkProblem problem;
    problem.fault = fault;
    problem.code = code;
    problem.detail = std::move(detail);
    return problem;
}

// The link's program, started with the child's end of a socket pair on
// descriptor 3, its standard input empty and its standard output going to
// our standard error. Ended and waited for at the latest when dropped.
class LinkChild {
public:
    LinkChild(const std::string &path)
    {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
            m_error = errno;
            return;
        }
        const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        char *const argv[] = {const_cast<char *>(ProgramName), nullptr};
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe between fork and exec from here.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (sockets[1] == ChildSocket)
                ::fcntl(ChildSocket, F_SETFD, 0);
            else if (::dup2(sockets[1], ChildSocket) < 0)
                ::_exit(126);
            if (nullInput >= 0)
                ::dup2(nullInput, 0);
            ::dup2(2, 1);
            ::syscall(SYS_close_range, ChildSocket + 1, ~0U, 0);
            const rlimit memory{AddressSpace, AddressSpace};
            const rlimit processor{ProcessorSeconds, ProcessorSeconds + 1};
            const rlimit descriptors{Descriptors, Descriptors};
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_AS, &memory);
            ::setrlimit(RLIMIT_CPU, &processor);
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
            ::setrlimit(RLIMIT_CORE, &core);
            // The libraries wait in busy loops: the window's thread goes first.
            ::setpriority(PRIO_PROCESS, 0, LinkProgramNiceness);
            ::execv(path.c_str(), argv);
            ::_exit(127);
        }
        if (m_pid < 0)
            m_error = errno;
        if (nullInput >= 0)
            ::close(nullInput);
        ::close(sockets[1]);
        if (m_pid > 0)
            m_socket = sockets[0];
        else
            ::close(sockets[0]);
    }
    ~LinkChild()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
        closeSocket();
    }
    LinkChild(const LinkChild &) = delete;
    LinkChild &operator=(const LinkChild &) = delete;

    bool started() const { return m_pid > 0; }
    int error() const { return m_error; }
    int socket() const { return m_socket; }
    void closeSocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }
    void kill() const
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }
    // Waits for its end; its status as waitpid gives it.
    int reap()
    {
        if (m_pid <= 0)
            return m_status;
        rusage usage {};
        while (::wait4(m_pid, &m_status, 0, &usage) < 0 && errno == EINTR) {
        }
        return ended(m_status, usage);
    }
    // Waits for its end at most `patience`, then ends it.
    int reapWithin(std::chrono::milliseconds patience)
    {
        const auto until = Clock::now() + patience;
        while (m_pid > 0 && Clock::now() < until) {
            int status = 0;
            rusage usage {};
            if (::wait4(m_pid, &status, WNOHANG, &usage) == m_pid)
                return ended(status, usage);
            std::this_thread::sleep_for(2ms);
        }
        kill();
        return reap();
    }

private:
    // It ended with `status`, having used `usage`.
    int ended(int status, const rusage &usage)
    {
        m_status = status;
        m_pid = -1;
        lastUsage.processorTime = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                                + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        lastUsage.peakMemoryKiB = usage.ru_maxrss;
        return m_status;
    }

    pid_t m_pid = -1;
    int m_socket = -1;
    int m_error = 0;
    int m_status = 0;
};

} // namespace

std::string LinkProgramPath()
{
    const std::string own = OwnProgram();
    if (!own.empty()) {
        const std::string folder = FolderOf(own);
        for (const std::string &candidate :
             {folder + '/' + ProgramName, folder + '/' + VL_LINK_FOLDER_FROM_PROGRAM + '/' + ProgramName})
            if (Runnable(candidate))
                return candidate;
    }
    if (Runnable(VL_LINK_PROGRAM_BUILT))
        return VL_LINK_PROGRAM_BUILT;
    return {};
}

void DropLeftOverVirtualLink()
{
    // The libraries' key for the segment, and its size.
    const key_t key = ::ftok("/tmp", 0x1234);
    if (key == -1)
        return;
    const int segment = ::shmget(key, 1, 0);
    if (segment < 0)
        return;
    shmid_ds state {};
    if (::shmctl(segment, IPC_STAT, &state) == 0 && state.shm_nattch == 0)
        ::shmctl(segment, IPC_RMID, nullptr);
}

LinkProgramUsage LastLinkProgramUsage()
{
    return lastUsage;
}

void RunLinkRequest(const std::string &requestFrame, const LinkRequestOptions &options,
                    const std::function<FrameAnswer(const linkpipe::Frame &frame)> &onFrame)
{
    lastUsage = {};
    const LinkCable &cable = options.cable ? *options.cable : DefaultLinkCable();
    auto fail = [&](LinkProblem problem) {
        if (problem.program.empty())
            problem.program = options.program;
        if (problem.fault != LinkFault::BadPacket)
            problem.packet = PacketFault::None;
        problem.hint = cable.hint;
        throw LinkError(std::move(problem));
    };
    const std::string path = LinkProgramPath();
    if (path.empty())
        fail(Problem(LinkFault::HelperMissing, 0, ProgramName));

    LinkChild child(path);
    if (!child.started())
        fail(Problem(LinkFault::HelperMissing, child.error(), path));
    // A program gone before it read the request says so when it is waited for.
    linkpipe::WriteAll(child.socket(), requestFrame);

    linkpipe::FrameStream stream;
    bool done = false;
    std::optional<LinkProblem> problem;
    auto lastWord = Clock::now();
    std::optional<Clock::time_point> cancelledAt;
    bool ended = false; // the socket's end: the program closed it, or died
    while (!done && !problem && !ended) {
        const auto now = Clock::now();
        if (options.cancel && options.cancel->load() && !cancelledAt) {
            cancelledAt = now;
            linkpipe::WriteAll(child.socket(), linkpipe::FrameWriter(linkpipe::Kind::Cancel).frame());
        }
        if (cancelledAt && now - *cancelledAt > options.cancelGrace) {
            child.kill();
            problem = Problem(LinkFault::Cancelled);
            break;
        }
        if (now - lastWord > options.silenceLimit) {
            child.kill();
            problem = Problem(LinkFault::HelperSilent);
            problem->code = int(std::chrono::duration_cast<std::chrono::seconds>(options.silenceLimit).count());
            break;
        }
        pollfd socket{child.socket(), POLLIN, 0};
        const int ready = ::poll(&socket, 1, LookEveryMs);
        if (ready < 0 && errno != EINTR)
            ended = true;
        if (ready <= 0)
            continue;
        char buffer[8192];
        const ssize_t got = ::read(child.socket(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ended = true;
            break;
        }
        lastWord = Clock::now();
        stream.feed(buffer, std::size_t(got));
        while (!done && !problem) {
            const auto frame = stream.next();
            if (!frame)
                break;
            switch (frame->kind) {
            case linkpipe::Kind::Heard:
                break;
            case linkpipe::Kind::Progress: {
                std::size_t sent = 0, total = 0;
                if (!linkpipe::DecodeProgress(frame->payload, sent, total))
                    problem = Problem(LinkFault::HelperGarbled);
                else if (options.progress)
                    options.progress(sent, total);
                break;
            }
            case linkpipe::Kind::Failed:
                if (auto failed = linkpipe::DecodeProblem(frame->payload))
                    problem = std::move(failed);
                else
                    problem = Problem(LinkFault::HelperGarbled);
                break;
            case linkpipe::Kind::TransferRequest:
            case linkpipe::Kind::Cancel:
                problem = Problem(LinkFault::HelperGarbled);
                break;
            default:
                switch (onFrame(*frame)) {
                case FrameAnswer::More:
                    break;
                case FrameAnswer::Outcome:
                    done = true;
                    break;
                case FrameAnswer::Garbled:
                    problem = Problem(LinkFault::HelperGarbled);
                    break;
                }
            }
        }
        if (stream.broken() && !done && !problem)
            problem = Problem(LinkFault::HelperGarbled);
    }
    child.closeSocket();

    const int status = child.reapWithin(EndGrace);
    if (WIFSIGNALED(status) && std::any_of(cable.candidates.begin(), cable.candidates.end(),
                                           [](const CableCandidate &c) { return c.cable == VirtualLinkCable; }))
        DropLeftOverVirtualLink();
    if (done)
        return;
    if (!problem) {
        // The program ended without an outcome.
        if (cancelledAt)
            problem = Problem(LinkFault::Cancelled);
        else if (WIFSIGNALED(status))
            problem = Problem(LinkFault::HelperCrashed, WTERMSIG(status));
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            problem = Problem(LinkFault::HelperMissing, 0, path);
        else
            problem = Problem(LinkFault::HelperNoOutcome, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    fail(std::move(*problem));
}
