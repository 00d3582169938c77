#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// asm.bat, the export's companion script, in one place: found (the current
// folder, then PATH, then the installed folder), run and waited for with a
// time limit, or run and watched without blocking. The script runs in the
// current folder with one argument (the slot), without a shell, under a
// keeper of its process tree (ProcessTree.h), so that ending it also ends
// the assembler and packer it started, and whatever it started in a session
// of its own; when it ends, nothing it started outlives it.

// The folder an installed editor keeps asm.bat and vellomar-pack in: the
// package's libexec folder, found from the program's own folder so that an
// install under any prefix or root finds its own (RunningProgramPath).
QString InstalledAsmFolder();

// The runnable asm.bat of currentFolder, else the first one on PATH, else the
// one of installedFolder, else an empty string.
QString FindAsmScript(const QString &currentFolder, const QString &installedFolder);

// FindAsmScript from the current folder and the installed folder.
QString FindAsmScript();

// How long a run of asm.bat may take before it is ended: one minute, plenty
// for a listing of the export's size.
inline constexpr std::chrono::milliseconds AsmScriptTimeLimit{std::chrono::minutes(1)};

// The limit the window and the command line give a run: VELLOMAR_ASM_TIME_LIMIT
// seconds when that is a whole number above 0, else AsmScriptTimeLimit.
std::chrono::milliseconds AsmScriptLimit();

// A limit as a number of seconds ("1", "0.5", "60"), for the messages.
QString Seconds(std::chrono::milliseconds limit);

// How much of the script's standard error a run keeps or passes on.
inline constexpr qsizetype AsmScriptMessageBytes = 64 * 1024;

// What became of a run of asm.bat.
struct AsmScriptEnd {
    enum class Kind {
        NotFound,   // no runnable asm.bat in any of the three places
        NotStarted, // found, but it could not be started (`error` says why)
        Finished,   // it ended by itself with `exitCode`
        Crashed,    // a signal ended it
        TimedOut,   // it ran past its time limit and was ended
    };
    Kind kind = Kind::NotFound;
    QString script;           // the asm.bat that was run (empty when not found)
    int exitCode = 0;         // Finished: its exit status
    QString error;            // NotStarted: the system's reason
    int startError = 0;       // NotStarted: its error number
    QByteArray standardError; // the last AsmScriptMessageBytes of its standard error, when captured
    qint64 droppedErrorBytes = 0; // what it wrote to standard error beyond what was kept or passed on

    bool succeeded() const { return kind == Kind::Finished && exitCode == 0; }
};

// Where the script's standard error goes: its first AsmScriptMessageBytes
// passed on to ours as they come, or its last AsmScriptMessageBytes kept in
// AsmScriptEnd::standardError; the rest is counted in droppedErrorBytes. Its
// standard output always goes to ours.
enum class AsmScriptErrors { Forwarded, Captured };

// Runs "asm.bat <slot>" in the current folder and waits for its end, at most
// `limit`; then it is ended (its whole process tree: first asked to stop,
// then, a moment later, killed).
AsmScriptEnd RunAsmScript(const QString &slot, std::chrono::milliseconds limit = AsmScriptTimeLimit,
                          AsmScriptErrors errors = AsmScriptErrors::Forwarded);

// The same run with this process itself as the keeper of the script's tree
// (KeepProcessTreeHere in ProcessTree.h), which spares the keeper's own
// process: only for a process that has no other child and nothing else to
// do meanwhile, as the command line's export. A stop asked of this process
// meanwhile (SIGTERM, SIGINT, SIGHUP) ends the script's tree first.
AsmScriptEnd RunAsmScriptAsItsKeeper(const QString &slot, std::chrono::milliseconds limit = AsmScriptTimeLimit,
                                     AsmScriptErrors errors = AsmScriptErrors::Forwarded);

// A watched run of asm.bat: start() returns at once, and `finished` is
// emitted from the event loop when the script has ended (by itself, or
// because it ran past its limit), with the last of its standard error
// captured (AsmScriptErrors::Captured). A run
// that cannot start reports at once, from start() itself. Destroying the
// object ends a run still going. One run at a time.
class AsmScriptRun : public QObject {
    Q_OBJECT

public:
    explicit AsmScriptRun(QObject *parent = nullptr);
    ~AsmScriptRun() override;

    // Starts "asm.bat <slot>" in the current folder. Returns false when a
    // run is still going (nothing else happens then); otherwise true, and
    // `finished` follows: at once for a script not found or not started.
    bool start(const QString &slot, std::chrono::milliseconds limit = AsmScriptTimeLimit);
    bool isRunning() const;

signals:
    void finished(const AsmScriptEnd &end);

private:
    struct Running;
    std::unique_ptr<Running> m_running;
};
