#include "platform/ProcessTree.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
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

} // namespace

ProcessTreeStart StartProcessTree(const QString &program, const QStringList &arguments, int graceMs)
{
    ProcessTreeStart start;
    // Everything the two new processes need, made before they exist: after
    // the fork of a process with threads only plain system calls are safe.
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> words{path};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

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
            ::setpgid(0, 0);
            if (nothing >= 0)
                ::dup2(nothing, STDIN_FILENO);
            ::dup2(errors[1], STDERR_FILENO);
            // Nothing else of the editor's reaches the program.
            ::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            ::execve(argv[0], argv.data(), environ);
            const int error = errno;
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
