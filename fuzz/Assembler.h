#pragma once

// The Z80 assembler of binutils-z80, run as asm.bat runs it, for the targets
// that compare with what it makes of a listing. It is a process of its own,
// so the targets run it on a sample of their inputs only.

#include "FuzzCheck.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

inline std::string AssemblerFolder()
{
    static QTemporaryDir folder;
    Check(folder.isValid(), "a temporary folder");
    return folder.path().toStdString();
}

inline void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    Check(bool(out), "writing " + path);
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program with its output and errors into `errors`; its exit status.
inline int Run(std::vector<std::string> args, const std::string &errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Check(spawned == 0, "starting " + args[0]);
    // libFuzzer's timer signal interrupts the wait: wait again.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        Check(errno == EINTR, "waiting for " + args[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes the assembler makes of a listing, as asm.bat runs it (after its
// backslash rewriting, which the caller does), or
// nothing when it refuses the listing; `messages` gets what it said.
inline std::optional<std::string> Assemble(const std::string &listing, std::string *messages = nullptr)
{
    const std::string dir = AssemblerFolder();
    WriteFile(dir + "/listing.s", listing);
    const int as = Run({"z80-unknown-coff-as", "--fatal-warnings", "-o", dir + "/listing.o", dir + "/listing.s"},
                       dir + "/as.txt");
    if (messages)
        *messages = ReadFile(dir + "/as.txt");
    if (as != 0)
        return std::nullopt;
    Check(Run({"z80-unknown-coff-objcopy", "-O", "binary", dir + "/listing.o", dir + "/listing.bin"},
              dir + "/objcopy.txt") == 0,
          "objcopy failed: " + ReadFile(dir + "/objcopy.txt"));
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
