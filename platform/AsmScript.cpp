#include "platform/AsmScript.h"

#include "platform/ProcessTree.h"
#include "platform/SystemNames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// The installed libexec folder of the package as seen from the installed
// editor's own folder; platform/CMakeLists.txt derives it from the install
// layout.
#ifndef VL_ASM_FOLDER_FROM_PROGRAM
#error "VL_ASM_FOLDER_FROM_PROGRAM is not defined (platform/CMakeLists.txt sets it)"
#endif

namespace {

const QString ScriptName = QStringLiteral("asm.bat");

// How long a script asked to stop may take to clean up before it is killed.
constexpr int StopGraceMs = 2000;
// How long the keeper may take, once past the grace, to have ended the tree
// before it is killed itself.
constexpr int KeeperSlackMs = 3000;

QString RunnableFile(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).absoluteFilePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

int Milliseconds(std::chrono::milliseconds limit)
{
    return int(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INT_MAX));
}

// The script's standard error as it comes: its first AsmScriptMessageBytes
// passed on to ours (Forwarded), or its last ones kept (Captured); what
// goes beyond is counted.
class ScriptErrors {
public:
    explicit ScriptErrors(AsmScriptErrors mode) : m_mode(mode) {}

    void take(const char *bytes, qsizetype size)
    {
        if (size <= 0)
            return;
        if (m_mode == AsmScriptErrors::Forwarded) {
            const qsizetype passed = std::min(std::max<qsizetype>(0, AsmScriptMessageBytes - m_passed), size);
            for (qsizetype at = 0; at < passed;) {
                const ssize_t written = ::write(STDERR_FILENO, bytes + at, size_t(passed - at));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    break;
                at += written;
            }
            m_passed += passed;
            m_dropped += size - passed;
            return;
        }
        m_kept.append(bytes, size);
        if (m_kept.size() > AsmScriptMessageBytes) {
            m_dropped += m_kept.size() - AsmScriptMessageBytes;
            m_kept.remove(0, m_kept.size() - AsmScriptMessageBytes);
        }
    }

    // Takes what the pipe holds now, without waiting; false at its end.
    bool drain(int fd)
    {
        char chunk[16384];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                take(chunk, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    void into(AsmScriptEnd &end) const
    {
        end.standardError = m_kept;
        end.droppedErrorBytes = m_dropped;
    }

private:
    AsmScriptErrors m_mode;
    QByteArray m_kept;
    qint64 m_passed = 0;
    qint64 m_dropped = 0;
};

// The end of a script that ran, from its wait status (the keeper ends as
// the script did).
AsmScriptEnd EndOf(const QString &script, int status, bool timedOut, const ScriptErrors &errors)
{
    AsmScriptEnd end;
    end.script = script;
    if (timedOut)
        end.kind = AsmScriptEnd::Kind::TimedOut;
    else if (WIFSIGNALED(status))
        end.kind = AsmScriptEnd::Kind::Crashed;
    else
        end.kind = AsmScriptEnd::Kind::Finished;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    errors.into(end);
    return end;
}

// A run of the script under its keeper, from the start to the keeper reaped.
struct TreeRun {
    QString script;
    ProcessTreeStart start;
    int status = 0;
    bool reaped = false;

    ~TreeRun()
    {
        if (start.keeper > 0 && !reaped) {
            // Nobody waits for it any more: the keeper ends the tree, and is
            // reaped here so that no zombie is left.
            ::kill(start.keeper, SIGTERM);
            if (!waitFor(StopGraceMs + KeeperSlackMs)) {
                ::kill(start.keeper, SIGKILL);
                waitFor(-1);
            }
        }
        for (const int fd : {start.errors, start.done})
            if (fd >= 0)
                ::close(fd);
    }

    // Reaps the keeper once it has ended, waiting at most `ms` (-1: without
    // end); true when it has been reaped.
    bool waitFor(int ms)
    {
        if (ms < 0) {
            // Without end: the keeper is known to be ending (its `done` has
            // closed), so the wait is short.
            while (::waitpid(start.keeper, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
            return true;
        }
        QDeadlineTimer deadline(ms);
        for (;;) {
            const pid_t ended = ::waitpid(start.keeper, &status, WNOHANG);
            if (ended == start.keeper || (ended < 0 && errno != EINTR)) {
                reaped = true;
                return true;
            }
            if (deadline.hasExpired())
                return false;
            ::usleep(2000);
        }
    }

    // The script's end once the keeper has been reaped.
    AsmScriptEnd end(bool timedOut, const ScriptErrors &errors) const
    {
        return EndOf(script, status, timedOut, errors);
    }
};

AsmScriptEnd NotFound()
{
    return {};
}

// Starts the script for the slot; nothing when it is not found; a run
// whose start.startError is set when it could not be started.
std::unique_ptr<TreeRun> Start(const QString &slot, AsmScriptEnd &notStarted)
{
    const QString script = FindAsmScript();
    if (script.isEmpty()) {
        notStarted = NotFound();
        return nullptr;
    }
    auto run = std::make_unique<TreeRun>();
    run->script = script;
    // An argument list and no shell: the slot reaches the script as it is.
    // The script inherits the current folder, whatever the bytes of its name.
    run->start = StartProcessTree(script, {slot}, StopGraceMs);
    if (run->start.startError != 0) {
        notStarted.kind = AsmScriptEnd::Kind::NotStarted;
        notStarted.script = script;
        notStarted.startError = run->start.startError;
        notStarted.error = QString::fromLocal8Bit(std::strerror(run->start.startError));
        if (run->start.keeper > 0)
            run->waitFor(-1); // it ends at once
        return nullptr;
    }
    ::fcntl(run->start.errors, F_SETFL, ::fcntl(run->start.errors, F_GETFL) | O_NONBLOCK);
    return run;
}

// Takes the script's standard error until the keeper has ended or the
// deadline has passed; true when it has ended (and been reaped).
bool WaitForEnd(TreeRun &run, ScriptErrors &errors, const QDeadlineTimer &deadline)
{
    bool errorsOpen = true;
    for (;;) {
        pollfd fds[2] = {{run.start.done, POLLIN, 0}, {errorsOpen ? run.start.errors : -1, POLLIN, 0}};
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(fds, 2, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (ready < 0 && errno != EINTR)
            break;
        if (errorsOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            errorsOpen = errors.drain(run.start.errors);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            break;
        if (ready == 0 && deadline.hasExpired())
            return false;
    }
    run.waitFor(-1);
    errors.drain(run.start.errors);
    return true;
}

} // namespace

QString InstalledAsmFolder()
{
    const QString program = RunningProgramPath();
    if (program.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(program).absolutePath() + u'/' + QStringLiteral(VL_ASM_FOLDER_FROM_PROGRAM));
}

QString FindAsmScript(const QString &currentFolder, const QString &installedFolder)
{
    // The current folder is looked at by its absolute path, as starting a
    // program by its bare name would search PATH only.
    QString found = RunnableFile(currentFolder, ScriptName);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(ScriptName);
    if (found.isEmpty())
        found = RunnableFile(installedFolder, ScriptName);
    return found;
}

QString FindAsmScript()
{
    // A current folder whose name is no text is looked at, and its script
    // named, relative to itself.
    if (!CurrentFolderNameIsText()) {
        const QFileInfo here(ScriptName);
        if (here.isFile() && here.isExecutable())
            return QStringLiteral("./") + ScriptName;
        return FindAsmScript(QString(), InstalledAsmFolder());
    }
    return FindAsmScript(QDir::currentPath(), InstalledAsmFolder());
}

std::chrono::milliseconds AsmScriptLimit()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariableIntValue("VELLOMAR_ASM_TIME_LIMIT", &ok);
    if (ok && seconds > 0)
        return std::chrono::seconds(seconds);
    return AsmScriptTimeLimit;
}

QString Seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

AsmScriptEnd RunAsmScript(const QString &slot, std::chrono::milliseconds limit, AsmScriptErrors errors)
{
    AsmScriptEnd notStarted;
    const std::unique_ptr<TreeRun> run = Start(slot, notStarted);
    if (!run)
        return notStarted;
    ScriptErrors messages(errors);
    bool timedOut = false;
    if (!WaitForEnd(*run, messages, QDeadlineTimer(Milliseconds(limit)))) {
        timedOut = true;
        // The keeper ends the tree: asked to stop, then killed after the grace.
        ::kill(run->start.keeper, SIGTERM);
        if (!WaitForEnd(*run, messages, QDeadlineTimer(StopGraceMs + KeeperSlackMs))) {
            ::kill(run->start.keeper, SIGKILL);
            WaitForEnd(*run, messages, QDeadlineTimer(QDeadlineTimer::Forever));
        }
    }
    return run->end(timedOut, messages);
}

AsmScriptEnd RunAsmScriptAsItsKeeper(const QString &slot, std::chrono::milliseconds limit, AsmScriptErrors errors)
{
    const QString script = FindAsmScript();
    if (script.isEmpty())
        return NotFound();
    ScriptErrors messages(errors);
    const ProcessTreeEnd tree = KeepProcessTreeHere(script, {slot}, StopGraceMs, Milliseconds(limit),
                                                    [&](int fd) { return messages.drain(fd); });
    if (tree.startError != 0) {
        AsmScriptEnd notStarted;
        notStarted.kind = AsmScriptEnd::Kind::NotStarted;
        notStarted.script = script;
        notStarted.error = QString::fromLocal8Bit(std::strerror(tree.startError));
        return notStarted;
    }
    return EndOf(script, tree.status, tree.timedOut, messages);
}

struct AsmScriptRun::Running {
    std::unique_ptr<TreeRun> run;
    std::unique_ptr<QSocketNotifier> errorsReady;
    std::unique_ptr<QSocketNotifier> ended;
    QTimer limit;
    QTimer grace;
    bool timedOut = false;
    ScriptErrors errors{AsmScriptErrors::Captured};
};

AsmScriptRun::AsmScriptRun(QObject *parent) : QObject(parent) {}

AsmScriptRun::~AsmScriptRun() = default; // a run still going is ended (TreeRun) without reporting

bool AsmScriptRun::isRunning() const
{
    return m_running != nullptr;
}

bool AsmScriptRun::start(const QString &slot, std::chrono::milliseconds limit)
{
    if (m_running)
        return false;
    AsmScriptEnd notStarted;
    std::unique_ptr<TreeRun> run = Start(slot, notStarted);
    if (!run) {
        emit finished(notStarted);
        return true;
    }

    auto running = std::make_unique<Running>();
    Running *r = running.get();
    r->run = std::move(run);
    // Read as it comes, so that a script that writes without end costs no
    // more than what is kept.
    r->errorsReady = std::make_unique<QSocketNotifier>(r->run->start.errors, QSocketNotifier::Read);
    connect(r->errorsReady.get(), &QSocketNotifier::activated, this, [r] {
        if (!r->errors.drain(r->run->start.errors))
            r->errorsReady->setEnabled(false); // its end: every writer is gone
    });
    r->ended = std::make_unique<QSocketNotifier>(r->run->start.done, QSocketNotifier::Read);
    connect(r->ended.get(), &QSocketNotifier::activated, this, [this] {
        std::unique_ptr<Running> done = std::move(m_running);
        done->ended->setEnabled(false);
        done->errorsReady->setEnabled(false);
        done->run->waitFor(-1);
        done->errors.drain(done->run->start.errors);
        const AsmScriptEnd end = done->run->end(done->timedOut, done->errors);
        done.reset();
        emit finished(end);
    });
    r->limit.setSingleShot(true);
    r->grace.setSingleShot(true);
    connect(&r->limit, &QTimer::timeout, this, [r] {
        r->timedOut = true;
        ::kill(r->run->start.keeper, SIGTERM); // the keeper ends the tree
        r->grace.start(StopGraceMs + KeeperSlackMs);
    });
    connect(&r->grace, &QTimer::timeout, this, [r] { ::kill(r->run->start.keeper, SIGKILL); });
    r->limit.start(Milliseconds(limit));
    m_running = std::move(running);
    return true;
}
