#include "platform/AsmScript.h"

#include "platform/SystemNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <climits>

#include <signal.h>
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

// A process for "asm.bat <slot>" in the current folder, not yet started. Its
// child becomes the leader of a process group of its own, so that the
// assembler and packer it starts can be ended with it.
void Prepare(QProcess &process, const QString &script, const QString &slot, AsmScriptErrors errors)
{
    process.setProgram(script);
    process.setArguments({slot}); // an argument list and no shell: the slot reaches the script as it is
    // No working folder set: the script inherits the current one, whatever
    // the bytes of its name.
    process.setProcessChannelMode(errors == AsmScriptErrors::Forwarded ? QProcess::ForwardedChannels
                                                                       : QProcess::ForwardedOutputChannel);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void SignalGroup(qint64 group, int signal)
{
    if (group > 0)
        ::kill(-pid_t(group), signal);
}

AsmScriptEnd EndOf(QProcess &process, bool timedOut, AsmScriptErrors errors)
{
    AsmScriptEnd end;
    end.script = process.program();
    if (timedOut)
        end.kind = AsmScriptEnd::Kind::TimedOut;
    else if (process.exitStatus() == QProcess::CrashExit)
        end.kind = AsmScriptEnd::Kind::Crashed;
    else
        end.kind = AsmScriptEnd::Kind::Finished;
    end.exitCode = process.exitCode();
    if (errors == AsmScriptErrors::Captured)
        end.standardError = process.readAllStandardError();
    return end;
}

AsmScriptEnd NotFound()
{
    return {};
}

AsmScriptEnd NotStarted(const QProcess &process)
{
    AsmScriptEnd end;
    end.kind = AsmScriptEnd::Kind::NotStarted;
    end.script = process.program();
    end.error = process.errorString();
    return end;
}

} // namespace

QString InstalledAsmFolder()
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QStringLiteral(VL_ASM_FOLDER_FROM_PROGRAM));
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

bool StartAsmScript(const QString &slot)
{
    const QString program = FindAsmScript();
    if (program.isEmpty())
        return false;
    // The script inherits the current folder.
    return QProcess::startDetached(program, {slot});
}

AsmScriptEnd RunAsmScript(const QString &slot, std::chrono::milliseconds limit, AsmScriptErrors errors)
{
    const QString script = FindAsmScript();
    if (script.isEmpty())
        return NotFound();
    QProcess process;
    Prepare(process, script, slot, errors);
    process.start();
    if (!process.waitForStarted(-1))
        return NotStarted(process);
    const qint64 group = process.processId();
    bool timedOut = false;
    if (!process.waitForFinished(Milliseconds(limit)) && process.state() != QProcess::NotRunning) {
        timedOut = true;
        SignalGroup(group, SIGTERM);
        if (!process.waitForFinished(StopGraceMs))
            SignalGroup(group, SIGKILL);
        process.waitForFinished(-1);
        // Whatever of the group outlived its leader goes too.
        SignalGroup(group, SIGKILL);
    }
    return EndOf(process, timedOut, errors);
}

struct AsmScriptRun::Running {
    QProcess *process = nullptr; // deleted later: it may be the sender of the signal being handled
    QTimer limit;
    QTimer grace;
    qint64 group = 0;
    bool timedOut = false;

    ~Running()
    {
        if (process && process->state() != QProcess::NotRunning) {
            SignalGroup(group, SIGKILL);
            process->waitForFinished(StopGraceMs);
        }
        if (process)
            process->deleteLater();
    }
};

AsmScriptRun::AsmScriptRun(QObject *parent) : QObject(parent) {}

AsmScriptRun::~AsmScriptRun()
{
    // A run still going is ended without reporting: nobody is left to hear it.
    if (m_running) {
        m_running->process->disconnect(this);
        m_running.reset();
    }
}

bool AsmScriptRun::isRunning() const
{
    return m_running != nullptr;
}

bool AsmScriptRun::start(const QString &slot, std::chrono::milliseconds limit)
{
    if (m_running)
        return false;
    const QString script = FindAsmScript();
    if (script.isEmpty()) {
        emit finished(NotFound());
        return true;
    }

    auto running = std::make_unique<Running>();
    running->process = new QProcess;
    QProcess &process = *running->process;
    Prepare(process, script, slot, AsmScriptErrors::Captured);
    process.start();
    // A program that cannot be started fails at once on this system (fork
    // and exec report back before start() returns).
    if (!process.waitForStarted(-1)) {
        const AsmScriptEnd end = NotStarted(process);
        running.reset();
        emit finished(end);
        return true;
    }
    running->group = process.processId();

    running->limit.setSingleShot(true);
    running->grace.setSingleShot(true);
    Running *r = running.get();
    connect(&running->limit, &QTimer::timeout, this, [r] {
        r->timedOut = true;
        SignalGroup(r->group, SIGTERM);
        r->grace.start(StopGraceMs);
    });
    connect(&running->grace, &QTimer::timeout, this, [r] { SignalGroup(r->group, SIGKILL); });
    connect(&process, &QProcess::finished, this, [this] {
        std::unique_ptr<Running> done = std::move(m_running);
        const AsmScriptEnd end = EndOf(*done->process, done->timedOut, AsmScriptErrors::Captured);
        if (done->timedOut)
            SignalGroup(done->group, SIGKILL);
        done.reset();
        emit finished(end);
    });
    running->limit.start(Milliseconds(limit));
    m_running = std::move(running);
    return true;
}
