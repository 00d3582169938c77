#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// asm.bat, the export's companion script, in one place: found (the current
// folder, then PATH, then the installed folder), started detached, run and
// waited for with a time limit, or run and watched without blocking. The
// script runs in the current folder with one argument (the slot), without a
// shell, in a process group of its own, so that ending it also ends the
// assembler and packer it started.

// The folder an installed editor keeps asm.bat and vellomar-pack in: the
// package's libexec folder, found from the program's own folder so that an
// install under any prefix or root finds its own. Empty without an
// application object.
QString InstalledAsmFolder();

// The runnable asm.bat of currentFolder, else the first one on PATH, else the
// one of installedFolder, else an empty string.
QString FindAsmScript(const QString &currentFolder, const QString &installedFolder);

// FindAsmScript from the current folder and the installed folder.
QString FindAsmScript();

// Starts "asm.bat <slot>" detached in the current folder. A missing script is
// no error. Returns whether a process was started.
bool StartAsmScript(const QString &slot);

// How long a run of asm.bat may take before it is ended: one minute, plenty
// for a listing of the export's size.
inline constexpr std::chrono::milliseconds AsmScriptTimeLimit{std::chrono::minutes(1)};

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
    QByteArray standardError; // what it wrote to standard error, when captured

    bool succeeded() const { return kind == Kind::Finished && exitCode == 0; }
};

// Where the script's standard error goes: straight to ours, or kept in
// AsmScriptEnd::standardError. Its standard output always goes to ours.
enum class AsmScriptErrors { Forwarded, Captured };

// Runs "asm.bat <slot>" in the current folder and waits for its end, at most
// `limit`; then it is ended (its whole process group: first asked to stop,
// then, a moment later, killed).
AsmScriptEnd RunAsmScript(const QString &slot, std::chrono::milliseconds limit = AsmScriptTimeLimit,
                          AsmScriptErrors errors = AsmScriptErrors::Forwarded);

// A watched run of asm.bat: start() returns at once, and `finished` is
// emitted from the event loop when the script has ended (by itself, or
// because it ran past its limit), with its standard error captured. A run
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
