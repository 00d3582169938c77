#include "platform/ProcessTree.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Sends `signal` to each child of the keeper (a process id per blank in
// /proc/self/task/<id>/children; the keeper has one thread).
void SignalChildren(int signal)
{
    char path[64] = "/proc/self/task/";
    int at = 16;
    char digits[16];
    int count = 0;
    for (long id = ::getpid(); id > 0 && count < 15; id /= 10)
        digits[count++] = char('0' + id % 10);
    while (count > 0)
        path[at++] = digits[--count];
    const char tail[] = "/children";
    for (const char c : tail)
        path[at++] = c;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[4096];
    long pid = 0;
    bool inNumber = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] >= '0' && buffer[i] <= '9') {
                pid = pid * 10 + (buffer[i] - '0');
                inNumber = true;
            } else if (inNumber) {
                ::kill(pid_t(pid), signal);
                pid = 0;
                inNumber = false;
            }
        }
    }
    if (inNumber)
        ::kill(pid_t(pid), signal);
    ::close(fd);
}

// The program's process group, then every child the keeper holds: the
// program itself while it runs, and each orphan of its tree (a process
// whose parent has ended, in whatever group or session).
void SignalTree(pid_t program, int signal)
{
    ::kill(-program, signal);
    SignalChildren(signal);
}

[[noreturn]] void Keep(pid_t program, int graceMs)
{
    // Nothing of the parent's is the keeper's to hold open but the end of
    // `done` (descriptor 3): the report of the program's exec must close
    // with the exec alone, and no pipe of the editor's may stay open here.
    if (::syscall(SYS_close_range, 4U, ~0U, 0U) != 0)
        for (int fd = 4; fd < 1024; ++fd)
            ::close(fd);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGCHLD, SIG_DFL); // children are waited for, never reaped unseen
    // The signals that matter are taken when waited for, never in between.
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGTERM);
    sigaddset(&awaited, SIGALRM);
    sigaddset(&awaited, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &awaited, nullptr);

    int programStatus = 0;
    bool programEnded = false;
    bool stopAsked = false;
    bool graceOver = false;
    enum { Running, Stopping, Killing } phase = Running;
    for (;;) {
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (ended == program) {
                programStatus = status;
                programEnded = true;
            }
        }
        if (ended < 0 && errno == ECHILD)
            break;
        if (phase == Running && (stopAsked || programEnded)) {
            phase = Stopping;
            SignalTree(program, SIGTERM);
            itimerval grace{};
            grace.it_value.tv_sec = graceMs / 1000;
            grace.it_value.tv_usec = (graceMs % 1000) * 1000 + 1;
            ::setitimer(ITIMER_REAL, &grace, nullptr);
        }
        if (phase == Stopping && graceOver)
            phase = Killing;
        if (phase == Killing)
            SignalTree(program, SIGKILL);
        const timespec patience{1, 0}; // a second at most between looks
        const int signal = ::sigtimedwait(&awaited, nullptr, &patience);
        if (signal == SIGTERM)
            stopAsked = true;
        else if (signal == SIGALRM)
            graceOver = true;
    }
    if (WIFSIGNALED(programStatus)) {
        const int signal = WTERMSIG(programStatus);
        ::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), signal);
    }
    ::_exit(WIFEXITED(programStatus) ? WEXITSTATUS(programStatus) : 127);
}

// In the program's own process (a vfork child): its group, its standard
// input and error, nothing else of ours, no signal blocked; then the
// program. Returns only when it cannot be run, with the system's error.
int RunProgram(std::vector<char *> &argv, int nothing, int errors)
{
    ::setpgid(0, 0);
    if (nothing >= 0)
        ::dup2(nothing, STDIN_FILENO);
    ::dup2(errors, STDERR_FILENO);
    // Nothing else of the editor's reaches the program.
    ::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), environ);
    return errno;
}

// The program's path and arguments as the system takes them.
struct ProgramWords {
    std::vector<QByteArray> words;
    std::vector<char *> argv;

    ProgramWords(const QString &program, const QStringList &arguments)
    {
        words.push_back(QFile::encodeName(program));
        for (const QString &argument : arguments)
            words.push_back(QFile::encodeName(argument));
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
    }
};

} // namespace

ProcessTreeStart StartProcessTree(const QString &program, const QStringList &arguments, int graceMs)
{
    ProcessTreeStart start;
    // Everything the two new processes need, made before they exist: after
    // the fork of a process with threads only plain system calls are safe.
    ProgramWords words(program, arguments);

    int errors[2], execReport[2], done[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        start.startError = errno;
        return start;
    }
    if (::pipe2(execReport, O_CLOEXEC) != 0) {
        start.startError = errno;
        ::close(errors[0]), ::close(errors[1]);
        return start;
    }
    if (::pipe2(done, O_CLOEXEC) != 0) {
        start.startError = errno;
        ::close(errors[0]), ::close(errors[1]), ::close(execReport[0]), ::close(execReport[1]);
        return start;
    }
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1L, 0L, 0L, 0L); // without it, orphans go to init: the group still ends
        // The program's process only sets itself up and runs the program, so
        // it may borrow the keeper's memory until then.
        const pid_t child = ::vfork();
        if (child == 0) {
            const int error = RunProgram(words.argv, nothing, errors[1]);
            [[maybe_unused]] const ssize_t told = ::write(execReport[1], &error, sizeof error);
            ::_exit(127);
        }
        if (child < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t told = ::write(execReport[1], &error, sizeof error);
            ::_exit(127);
        }
        ::setpgid(child, child); // either side may win the race: both set the same
        // The keeper holds only the end of `done`, which closes as it ends.
        ::dup2(done[1], 3);
        Keep(child, graceMs);
    }
    const int forkError = errno;
    ::close(errors[1]);
    ::close(execReport[1]);
    ::close(done[1]);
    if (nothing >= 0)
        ::close(nothing);
    if (keeper < 0) {
        start.startError = forkError;
        ::close(errors[0]), ::close(execReport[0]), ::close(done[0]);
        return start;
    }
    start.keeper = keeper;
    start.errors = errors[0];
    start.done = done[0];
    // The report closes at the program's exec; a failed one sends its reason.
    int error = 0;
    ssize_t got;
    do
        got = ::read(execReport[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(execReport[0]);
    if (got == ssize_t(sizeof error))
        start.startError = error;
    return start;
}

ProcessTreeEnd KeepProcessTreeHere(const QString &program, const QStringList &arguments, int graceMs,
                                   qint64 limitMs, const std::function<bool(int fd)> &takeErrors)
{
    ProcessTreeEnd end;
    ProgramWords words(program, arguments);
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        end.startError = errno;
        return end;
    }
    ::fcntl(errors[0], F_SETFL, ::fcntl(errors[0], F_GETFL) | O_NONBLOCK);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The end of a child and a stop asked are read from a descriptor, the
    // signals held back meanwhile; a stop signal this process ignores (as
    // under nohup) stays ignored.
    sigset_t awaited, before;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGCHLD);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&awaited, signal);
    }
    ::sigprocmask(SIG_BLOCK, &awaited, &before);
    // Children are waited for, never reaped unseen (a SIGCHLD ignored by
    // whoever started this process would hide the script's status).
    struct sigaction childEnds {}, childEndsBefore {};
    childEnds.sa_handler = SIG_DFL;
    sigemptyset(&childEnds.sa_mask);
    ::sigaction(SIGCHLD, &childEnds, &childEndsBefore);
    const int notices = ::signalfd(-1, &awaited, SFD_CLOEXEC | SFD_NONBLOCK);
    int wasReaper = 0;
    ::prctl(PR_GET_CHILD_SUBREAPER, &wasReaper, 0L, 0L, 0L);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1L, 0L, 0L, 0L); // every orphan of the tree comes here

    // The program's process borrows this one's memory until its exec; a
    // failed exec leaves its reason here.
    volatile int execError = 0;
    const pid_t child = ::vfork();
    if (child == 0) {
        execError = RunProgram(words.argv, nothing, errors[1]);
        ::_exit(127);
    }
    if (child < 0)
        end.startError = errno;
    else if (execError != 0)
        end.startError = execError;
    else
        ::setpgid(child, child); // either side may win the race: both set the same
    ::close(errors[1]);
    if (nothing >= 0)
        ::close(nothing);

    enum { Running, Stopping, Killing } phase = Running;
    bool programEnded = child < 0;
    int stopSignal = 0;
    bool errorsOpen = true;
    const QDeadlineTimer limit(limitMs);
    QDeadlineTimer grace(QDeadlineTimer::Forever);
    for (;;) {
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (ended == child) {
                end.status = status;
                programEnded = true;
            }
        }
        if (ended < 0 && errno == ECHILD)
            break;
        if (phase == Running && (programEnded || stopSignal != 0 || limit.hasExpired())) {
            end.timedOut = !programEnded && stopSignal == 0;
            phase = Stopping;
            if (child > 0) // a group of the program's, never -1 (every process)
                SignalTree(child, SIGTERM);
            grace.setRemainingTime(graceMs);
        }
        if (phase == Stopping && grace.hasExpired())
            phase = Killing;
        if (phase == Killing && child > 0)
            SignalTree(child, SIGKILL);
        // Woken by a child's end, a stop or the script's messages; without
        // the signals' descriptor, by looking again every few milliseconds.
        qint64 wait = phase == Running ? limit.remainingTime() : phase == Stopping ? grace.remainingTime() : 1000;
        if (notices < 0)
            wait = wait < 0 ? 10 : std::min<qint64>(wait, 10);
        pollfd fds[2] = {{notices, POLLIN, 0}, {errorsOpen ? errors[0] : -1, POLLIN, 0}};
        if (::poll(fds, 2, wait < 0 ? -1 : int(std::min<qint64>(wait, INT_MAX))) <= 0)
            continue;
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            errorsOpen = takeErrors(errors[0]);
        signalfd_siginfo info;
        while ((fds[0].revents & POLLIN) && ::read(notices, &info, sizeof info) == ssize_t(sizeof info))
            if (info.ssi_signo != SIGCHLD && stopSignal == 0)
                stopSignal = int(info.ssi_signo);
    }
    if (errorsOpen)
        takeErrors(errors[0]); // what the last writers left
    ::close(errors[0]);
    if (notices >= 0)
        ::close(notices);
    ::prctl(PR_SET_CHILD_SUBREAPER, long(wasReaper), 0L, 0L, 0L);
    ::sigaction(SIGCHLD, &childEndsBefore, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    // The stop asked takes its course now that the tree is gone.
    if (stopSignal != 0)
        ::kill(::getpid(), stopSignal);
    return end;
}
