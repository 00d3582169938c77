#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The calculator program file (".8xp" for the TI-83 Plus and TI-84 Plus): one
// protected program variable holding the assembled bytes of a listing.

// The largest program a file can carry: its data section, with a length of
// 16 bits, holds the variable's 17-byte header, the program's size word and
// the bytes.
inline constexpr std::size_t MaxProgramBytes = 65535 - 17 - 2;

// A name the calculator takes for a program: one to eight characters, a
// capital letter first, then capital letters and digits.
bool IsProgramName(std::string_view name);

// The exit statuses of vellomar-pack, which asm.bat passes on as its own.
// Any other status above 0 is a plain failure; the two rarer ones have a
// meaning the editor words apart.
enum AsmBatStatus : int {
    AsmBatDone = 0,
    AsmBatFailed = 1,     // a refused listing, a tool that failed, a file not written
    AsmBatUsage = 2,      // a wrong command line
    AsmBatDiskFull = 74,  // the disk (of the program file or of the work files) is full
    AsmBatNotSynced = 75, // the program file is in place, whole, but its folder could not be synced
};

// A program's variable data starts with its size word (two bytes, low byte
// first) before the program's bytes.
inline constexpr std::size_t ProgramSizeWordBytes = 2;

// A program file that could not be written: nothing new bears its name (any
// earlier file is as it was). The message names the file and says why.
class ProgramWriteFailure : public std::runtime_error {
public:
    ProgramWriteFailure(const std::string &message, int error) : std::runtime_error(message), m_error(error) {}
    // The system's error number behind it (ENOSPC for a full disk), or 0.
    int error() const noexcept { return m_error; }

private:
    int m_error;
};

// The new program file bears its name, whole and synced, but its folder could
// not be synced after the rename: it may not survive a power cut (the earlier
// file may come back then).
class ProgramNotSynced : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `path` as a protected program named `name` holding `bytes`. The file
// is written under a temporary name beside it and then renamed, so a failure
// leaves any earlier file as it was. Throws ProgramWriteFailure (or
// std::runtime_error for a name or size no program takes), and
// ProgramNotSynced when only the folder's sync after the rename failed.
void WriteProtectedProgram(const std::string &path, const std::string &name, std::span<const uint8_t> bytes);

// Loads and sets up the calculator file library that WriteProtectedProgram
// lays its files out with, so that a caller with time to spare (waiting for
// another program) spends it there. A library that cannot be loaded is left
// for WriteProtectedProgram to report.
void PrepareProgramWriting() noexcept;

// A protected program as a program file holds it.
struct ProtectedProgram {
    std::string name;
    std::vector<uint8_t> bytes; // without the size word

    // The variable's data as the calculator stores it: the size word, then the bytes.
    std::size_t dataBytes() const noexcept { return bytes.size() + ProgramSizeWordBytes; }
};

// A program file the reader does not take. Its message is the file's name as
// given (`file()`) followed by what is wrong (`rest()`), so a caller can name
// the file otherwise (with its folder) without taking the message apart. A
// message that does not start with the file's name has an empty `file()`.
class ProgramFileProblem : public std::runtime_error {
public:
    explicit ProgramFileProblem(const std::string &message) : std::runtime_error(message), m_rest(message) {}
    ProgramFileProblem(const std::string &file, const std::string &rest)
        : std::runtime_error(file + rest), m_file(file), m_rest(rest) {}
    const std::string &file() const noexcept { return m_file; }
    const std::string &rest() const noexcept { return m_rest; }

private:
    std::string m_file;
    std::string m_rest;
};

// A program file that cannot be read: missing, no regular file, or a read
// that failed.
class ProgramFileUnreadable : public ProgramFileProblem {
public:
    using ProgramFileProblem::ProgramFileProblem;
};

// A program file that reads but that a calculator would not take, or that
// holds something else than one protected program.
class ProgramFileRefused : public ProgramFileProblem {
public:
    using ProgramFileProblem::ProgramFileProblem;
};

// The largest program file: the 55-byte header, a data section of at most
// 65535 bytes and the 2-byte checksum.
inline constexpr std::size_t MaxProgramFileBytes = 55 + 65535 + 2;

// The program that the bytes of a program file hold, checked as a calculator
// checks a file it is sent: the signature, the data section's length against
// the file's, the checksum over the data section, each variable's header and
// its two lengths; then it must be exactly one protected program whose size
// word counts its bytes. `path` only names the file in the messages. Throws
// ProgramFileRefused naming what is wrong.
ProtectedProgram ProgramOfFileBytes(std::span<const uint8_t> file, const std::string &path);

// Reads `path` as a program file of the TI-83 Plus family holding exactly one
// protected program, as WriteProtectedProgram writes it: the file is opened
// and read once, and its bytes are checked by ProgramOfFileBytes (the checks
// a calculator makes; no library is loaded for it). Throws
// ProgramFileUnreadable when the file cannot be read, ProgramFileRefused when
// it is no such program file.
ProtectedProgram ReadProtectedProgram(const std::string &path);

// The same from a regular file already open for reading (read from where it
// stands to its end); `path` only names it in the messages.
ProtectedProgram ReadProtectedProgram(int fd, const std::string &path);

// Why the program file an export found is not the export's own.
enum class ExportedProgramFault {
    Missing,     // there is none
    Unreadable,  // it cannot be read
    Older,       // it is older than the export's start
    NotAProgram, // it is no program file a calculator takes
    OtherName,   // it holds another program (`found`)
    OtherBytes,  // it holds another track
};

struct ExportedProgramRefusal {
    ExportedProgramFault fault;
    std::string message; // in English, naming the file
    std::string found;   // OtherName: the program it holds
};

// The check that the program file an export made is the export's own, as
// the editor (window and command line) takes an export for done: the file is
// there, not older than `notBefore` (the export's start as the file system
// keeps time: the modification time of the listing the export wrote before
// running asm.bat), reads back whole (ReadProtectedProgram) and holds the
// protected program `name` with exactly `bytes`. Nothing when it is; else
// what is wrong, for each channel to word.
std::optional<ExportedProgramRefusal> RefusalOfExportedProgram(const std::string &path, const std::string &name,
                                                               std::span<const uint8_t> bytes,
                                                               std::filesystem::file_time_type notBefore);
