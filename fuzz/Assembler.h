#pragma once

// The Z80 assembler of binutils-z80, run as asm.bat runs it, for the targets
// that compare with what it makes of a listing. It is a process of its own,
// so the targets run it on a sample of their inputs only.

#include "FuzzCheck.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The one folder of this process's assembler runs (under TMPDIR, which
// fuzz/run.sh points into its own work folder): a fixed set of files, each
// kept under AssemblerFileLimit, so it stays small whatever a listing asks.
inline std::string AssemblerFolder()
{
    static QTemporaryDir folder;
    Check(folder.isValid(), "a temporary folder");
    return folder.path().toStdString();
}

// No file the assembler or objcopy writes grows past this, and no run of
// theirs lasts longer than AssemblerSeconds.
inline constexpr rlim_t AssemblerFileLimit = rlim_t(16) << 20;
inline constexpr int AssemblerSeconds = 10;

// Writes a file; false when the disk under it is full (the input is then
// skipped), a property failure on any other error.
inline bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return bool(out) || !SkipForFullDisk(AssemblerFolder(), "writing " + path, errno);
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program with its output and errors into `errors`; its exit status,
// or -1 when a signal ended it, it ran out of its file-size limit or it
// ran past AssemblerSeconds (then it is killed). It dies with the target
// too, should libFuzzer end the target on a timeout or a finding.
inline int Run(std::vector<std::string> args, const std::string &errors)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    Check(pid >= 0, "starting " + args[0]);
    if (pid == 0) {
        // Only calls that are safe after fork() from here on.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const struct rlimit fileSize {AssemblerFileLimit, AssemblerFileLimit};
        const struct rlimit cpu {AssemblerSeconds, AssemblerSeconds};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        setrlimit(RLIMIT_CPU, &cpu);
        const int out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Waited for up to its time; libFuzzer's timer signal interrupts the
    // wait, which then goes on.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(AssemblerSeconds);
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        Check(done == 0 || errno == EINTR, "waiting for " + args[0]);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        usleep(200);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        PropertyFailed("cannot run " + args[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes the assembler makes of a listing, as asm.bat runs it (after its
// backslash rewriting, which the caller does), or
// nothing when it refuses the listing, when a run of it or of objcopy ran
// out of its limits, or when the disk is full; `messages` gets what it said.
inline std::optional<std::string> Assemble(const std::string &listing, std::string *messages = nullptr)
{
    const std::string dir = AssemblerFolder();
    if (!WriteFile(dir + "/listing.s", listing))
        return std::nullopt;
    const int as = Run({"z80-unknown-coff-as", "--fatal-warnings", "-o", dir + "/listing.o", dir + "/listing.s"},
                       dir + "/as.txt");
    if (messages)
        *messages = ReadFile(dir + "/as.txt");
    if (as != 0)
        return std::nullopt;
    const int objcopy = Run({"z80-unknown-coff-objcopy", "-O", "binary", dir + "/listing.o", dir + "/listing.bin"},
                            dir + "/objcopy.txt");
    if (objcopy == -1)
        return std::nullopt;
    if (objcopy != 0 && FileSystemFull(dir))
        return std::nullopt;
    Check(objcopy == 0, "objcopy failed: " + ReadFile(dir + "/objcopy.txt"));
    return ReadFile(dir + "/listing.bin");
}

// One input in `oneIn`, chosen by the input's hash so that a finding replays;
// every one with VL_FUZZ_ASSEMBLE_ALL=1.
inline bool AssembleThisOne(const uint8_t *data, std::size_t size, uint32_t oneIn)
{
    static const bool all = [] {
        const char *v = std::getenv("VL_FUZZ_ASSEMBLE_ALL");
        return v && std::string(v) == "1";
    }();
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return all || h % oneIn == 0;
}
