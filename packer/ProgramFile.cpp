#include "packer/ProgramFile.h"

#include "packer/TiFilesLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The library's text for one of its error codes.
std::string LibraryMessage(int code)
{
    char *text = nullptr;
    // When the library has no text for the code, the number itself is reported, as in "error 12".
    if (TiFilesLibrary().error_get(code, &text) != 0 || text == nullptr)
        return "error " + std::to_string(code);
    // Copied before the library's own text is released.
    std::string message(text);
    TiFilesLibrary().error_free(text);
    return message;
}

// Lets a unique_ptr own a content, so that an exception on the way still hands it back to the
// library's own delete function.
struct ContentDeleter {
    void operator()(FileContent *content) const { TiFilesLibrary().content_delete_regular(content); }
};

// The library logs its own lines for a file it cannot read; the caller
// reports the failure in its own words, so they are dropped.
void DropLibraryLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

void InitLibrary()
{
    static const int libraryReady = [] {
        TiFilesLibrary().log_set_handler("tifiles", GLogLevelFlags(G_LOG_LEVEL_MASK), DropLibraryLog, nullptr);
        return TiFilesLibrary().library_init();
    }();
    (void)libraryReady;
}

} // namespace

void PrepareProgramWriting() noexcept
{
    try {
        InitLibrary();
    } catch (const std::exception &) {
        // WriteProtectedProgram tries again and reports it.
    }
}

// One to eight characters, a capital letter first, then capitals and digits: "TRACK1" passes,
// while "1TRACK", "track" and any name of nine characters fail. Emptiness is tested before name[0]
// is looked at.
bool IsProgramName(std::string_view name)
{
    if (name.empty() || name.size() > 8 || name[0] < 'A' || name[0] > 'Z')
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

namespace {

// `why` names the system's error where there is one (SystemError), which
// the failure keeps as its number.
[[noreturn]] void CannotWrite(const std::string &path, const std::string &why, int error = 0)
{
    throw ProgramWriteFailure("cannot write " + path + ": " + why, error);
}

// Takes its reason from errno, so it has to be called before anything else can overwrite that.
std::string SystemError(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// The file the library lays out, read back into memory: the library writes
// through its own stdio stream, whose errors it does not report, so its
// file is taken as bytes to check, never as the program file itself. It
// writes into a file in memory where the system has one, else into a
// scratch file beside `path`.
std::vector<uint8_t> LaidOutByLibrary(const std::string &path, FileContent *content);

// Writes all of `bytes` to `fd`, through short writes and interruptions.
bool WriteAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so EIO is put there to give the caller's
        // SystemError a reason.
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        // After a short write only the rest is offered again: of 376 bytes with 200 taken, 176
        // remain.
        bytes = bytes.subspan(std::size_t(written));
    }
    return true;
}

std::vector<uint8_t> ReadFileBytes(const std::string &path);

// Syncs the folder holding `path`, so that a rename into it lasts.
bool SyncFolderOf(const std::string &path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // The close may change errno, and the caller builds its message from it, so the reason fsync
    // gave is kept across the close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

} // namespace

void WriteProtectedProgram(const std::string &path, const std::string &name, std::span<const uint8_t> bytes)
{
    if (!IsProgramName(name))
        throw std::runtime_error("\"" + name + "\" is not a calculator program name");
    if (bytes.size() > MaxProgramBytes)
        throw std::runtime_error(std::to_string(bytes.size()) + " bytes do not fit a calculator program (at most "
                                 + std::to_string(MaxProgramBytes) + ")");

    InitLibrary();
    std::unique_ptr<FileContent, ContentDeleter> content(TiFilesLibrary().content_create_regular(CALC_TI83P));
    if (!content)
        throw std::runtime_error("out of memory");
    std::memset(content->comment, 0, sizeof content->comment);
    std::snprintf(content->comment, sizeof content->comment, "Vellomar track %s", name.c_str());

    // A program's variable data starts with its size word, low byte first.
    const std::size_t size = bytes.size() + ProgramSizeWordBytes;
    VarEntry *entry = TiFilesLibrary().ve_create_alloc_data(static_cast<uint32_t>(size));
    if (!entry)
        throw std::runtime_error("out of memory");
    entry->data[0] = static_cast<uint8_t>(bytes.size() & 0xff);
    entry->data[1] = static_cast<uint8_t>(bytes.size() >> 8);
    if (!bytes.empty())
        std::memcpy(entry->data + 2, bytes.data(), bytes.size());
    entry->size = static_cast<uint32_t>(size);
    entry->type = TI83p_ASM;
    entry->attr = ATTRB_NONE;
    std::snprintf(entry->name, sizeof entry->name, "%s", name.c_str());
    TiFilesLibrary().content_add_entry(content.get(), entry); // the content owns the entry from here

    // The file as the library lays it out must hold exactly this program.
    const std::vector<uint8_t> file = LaidOutByLibrary(path, content.get());
    try {
        const ProtectedProgram laid = ProgramOfFileBytes(file, path);
        if (laid.name != name || !std::equal(laid.bytes.begin(), laid.bytes.end(), bytes.begin(), bytes.end()))
            CannotWrite(path, "the calculator file library laid out another program");
    } catch (const ProgramFileRefused &refused) {
        CannotWrite(path, std::string("the calculator file library laid out a file that does not read back (")
                              + refused.what() + ")");
    }

    // Written under a temporary name beside it (one per process: two
    // packers of the same slot at once each finish their own file), synced,
    // read back whole, and only then given the program's name. Any failure
    // removes the temporary file, so nothing cut ever bears the name.
    const std::string partial = path + "." + std::to_string(getpid()) + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        CannotWrite(path, SystemError("cannot create it"), error);
    }
    struct Partial {
        const std::string &name;
        bool done = false;
        ~Partial()
        {
            if (!done)
                ::unlink(name.c_str());
        }
    } cleanUp{partial};
    const bool written = WriteAll(fd, file);
    int failed = written ? 0 : errno;
    std::string failure = written ? std::string() : SystemError("the bytes cannot all be written");
    if (failure.empty() && ::fsync(fd) != 0) {
        failed = errno;
        failure = SystemError("the bytes cannot be synced to the disk");
    }
    if (::close(fd) != 0 && failure.empty()) {
        failed = errno;
        failure = SystemError("the file cannot be closed");
    }
    if (!failure.empty())
        CannotWrite(path, failure, failed);
    bool same = false;
    try {
        same = ReadFileBytes(partial) == file;
    } catch (const ProgramFileProblem &error) {
        CannotWrite(path, std::string("the written file does not read back (") + error.what() + ")");
    }
    if (!same)
        CannotWrite(path, "the written file reads back different");
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        const int error = errno;
        CannotWrite(path, SystemError("it cannot take its name"), error);
    }
    cleanUp.done = true;
    // From here the new file bears the name: a failure is no longer one that
    // leaves the earlier file.
    if (!SyncFolderOf(path))
        throw ProgramNotSynced(path + " is written whole, but " + SystemError("its folder cannot be synced to the disk")
                               + ": it may not survive a power cut");
}

namespace {

constexpr std::size_t HeaderBytes = 55;     // signature, comment, data length
// The length word closes the header: 53 + 2 = 55.
constexpr std::size_t DataLengthAt = 53;
constexpr std::size_t ChecksumBytes = 2;
constexpr uint8_t ProtectedProgramType = 0x06;

// Reads a word with its low byte first: 0x2C, 0x01 gives 0x012C, or 300. It checks no bounds, so
// the caller must know that at + 1 lies within `bytes`.
unsigned Word(std::span<const uint8_t> bytes, std::size_t at)
{
    return bytes[at] | unsigned(bytes[at + 1]) << 8;
}

// Keeps the low 16 bits, as the stored checksum does: a sum of 0x1F3A2 shows as 0xF3A2. Six
// characters and the terminator fit the buffer.
std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xffff);
    return text;
}

[[noreturn]] void NoProgramFile(const std::string &path, const std::string &why, const std::string &detail = {})
{
    throw ProgramFileRefused(path, " is not a calculator program file (" + why + ")"
                                       + (detail.empty() ? std::string() : ": " + detail));
}

// Closes a descriptor when it goes out of scope.
struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

// One variable of a program file's data section, as it lies there.
struct FileVariable {
    uint8_t type = 0;
    std::string name;
    // A view into the caller's file bytes, valid only as long as they are.
    std::span<const uint8_t> data;
};

ProgramFileUnreadable Unreadable(const std::string &path, const std::string &why)
{
    return ProgramFileUnreadable(path, " is not a calculator program file (it cannot be read: " + why + ")");
}

// The rest of an open regular file, at most one byte more than any program
// file.
std::vector<uint8_t> ReadDescriptorBytes(int fd, const std::string &path)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Unreadable(path, std::strerror(errno));
        if (got == 0)
            return bytes;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > MaxProgramFileBytes)
            throw ProgramFileRefused(path, " is not a calculator program file (it is larger than any, over "
                                               + std::to_string(MaxProgramFileBytes) + " bytes)");
    }
}

// The whole file, read through one descriptor; a named pipe or a device is
// refused without waiting on it.
std::vector<uint8_t> ReadFileBytes(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Unreadable(path, std::strerror(errno));
    const Closer closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw Unreadable(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw Unreadable(path, "it is no regular file");
    return ReadDescriptorBytes(fd, path);
}

std::vector<uint8_t> LaidOutByLibrary(const std::string &path, FileContent *content)
{
    std::vector<uint8_t> file;
    const int memory = ::memfd_create("vellomar-pack", MFD_CLOEXEC);
    if (memory >= 0) {
        const Closer closer{memory};
        const std::string inMemory = "/proc/self/fd/" + std::to_string(memory);
        if (TiFilesLibrary().file_write_regular(inMemory.c_str(), content, nullptr) == 0) {
            uint8_t chunk[16384];
            ssize_t got = 0;
            off_t at = 0;
            while ((got = ::pread(memory, chunk, sizeof chunk, at)) > 0 && file.size() <= MaxProgramFileBytes) {
                file.insert(file.end(), chunk, chunk + got);
                at += got;
            }
            if (got == 0)
                return file;
        }
    }
    // No file in memory to be had (or no /proc to name it by): a scratch
    // file beside the program file, removed again.
    const std::string scratch = path + "." + std::to_string(getpid()) + ".layout";
    const int code = TiFilesLibrary().file_write_regular(scratch.c_str(), content, nullptr);
    if (code != 0) {
        ::unlink(scratch.c_str());
        CannotWrite(path, LibraryMessage(code));
    }
    try {
        file = ReadFileBytes(scratch);
    } catch (const ProgramFileProblem &error) {
        ::unlink(scratch.c_str());
        CannotWrite(path, error.what());
    }
    ::unlink(scratch.c_str());
    return file;
}

} // namespace

ProtectedProgram ProgramOfFileBytes(std::span<const uint8_t> file, const std::string &path)
{
    static constexpr uint8_t Signature[] = {'*', '*', 'T', 'I', '8', '3', 'F', '*', 0x1a, 0x0a, 0x00};
    if (file.size() < HeaderBytes + ChecksumBytes)
        NoProgramFile(path, "it does not read whole", "it is " + std::to_string(file.size())
                                + " bytes long, shorter than any program file");
    if (!std::equal(std::begin(Signature), std::end(Signature), file.begin()))
        NoProgramFile(path, "it has no program file signature of the TI-83 Plus family");
    const std::size_t dataLength = Word(file, DataLengthAt);
    if (HeaderBytes + dataLength + ChecksumBytes != file.size())
        NoProgramFile(path, "it does not read whole", "it is " + std::to_string(file.size())
                                + " bytes long, where its header announces a data section of "
                                + std::to_string(dataLength) + " bytes");
    const std::span<const uint8_t> data = file.subspan(HeaderBytes, dataLength);
    unsigned sum = 0;
    for (uint8_t b : data)
        sum += b;
    const unsigned stored = Word(file, HeaderBytes + dataLength);
    if ((sum & 0xffff) != stored)
        NoProgramFile(path, "its checksum " + Hex(stored) + " disagrees with its data, whose sum is " + Hex(sum));

    // Each variable: its header length (11, or 13 with a version and a flag
    // byte), its data length, type, name, [version, flag], its data length
    // again, then its data.
    std::vector<FileVariable> variables;
    for (std::size_t at = 0; at < data.size();) {
        const std::string which = "variable " + std::to_string(variables.size() + 1);
        if (data.size() - at < 4)
            NoProgramFile(path, which + " runs past the end of the data section");
        const std::size_t headerLength = Word(data, at);
        if (headerLength != 11 && headerLength != 13)
            NoProgramFile(path, which + " has a header of " + std::to_string(headerLength) + " bytes, not 11 or 13");
        const std::size_t length = Word(data, at + 2);
        if (data.size() - at < 2 + headerLength + 2)
            NoProgramFile(path, which + " runs past the end of the data section");
        const std::size_t secondLength = Word(data, at + 2 + headerLength);
        if (secondLength != length)
            NoProgramFile(path, "the two data lengths of " + which + " disagree (" + std::to_string(length) + " and "
                                    + std::to_string(secondLength) + ")");
        const std::size_t dataAt = at + 2 + headerLength + 2;
        if (data.size() - dataAt < length)
            NoProgramFile(path, which + " runs past the end of the data section");
        FileVariable variable;
        variable.type = data[at + 4];
        const auto name = data.subspan(at + 5, 8);
        variable.name.assign(name.begin(), std::find(name.begin(), name.end(), uint8_t(0)));
        variable.data = data.subspan(dataAt, length);
        variables.push_back(variable);
        at = dataAt + length;
    }

    if (variables.size() != 1)
        throw ProgramFileRefused(path, " holds " + std::to_string(variables.size()) + " variables, not one program");
    const FileVariable &variable = variables.front();
    if (variable.type != ProtectedProgramType)
        throw ProgramFileRefused(path, " holds a variable of type " + std::to_string(variable.type)
                                 + ", not a protected program (type 6)");
    if (variable.name.empty())
        throw ProgramFileRefused(path, " holds a program without a name");
    if (variable.data.size() < 2)
        throw ProgramFileRefused(path, " holds a program without its size");
    const std::size_t size = Word(variable.data, 0);
    if (size != variable.data.size() - 2)
        throw ProgramFileRefused(path, " holds a program whose size word (" + std::to_string(size)
                                 + ") disagrees with its " + std::to_string(variable.data.size() - 2) + " bytes");
    return {variable.name, std::vector<uint8_t>(variable.data.begin() + 2, variable.data.end())};
}

ProtectedProgram ReadProtectedProgram(const std::string &path)
{
    // One open and one read: the checks are those a calculator makes of a
    // file it is sent, on the bytes in memory.
    return ProgramOfFileBytes(ReadFileBytes(path), path);
}

ProtectedProgram ReadProtectedProgram(int fd, const std::string &path)
{
    return ProgramOfFileBytes(ReadDescriptorBytes(fd, path), path);
}

std::optional<ExportedProgramRefusal> RefusalOfExportedProgram(const std::string &path, const std::string &name,
                                                               std::span<const uint8_t> bytes,
                                                               std::filesystem::file_time_type notBefore)
{
    using Fault = ExportedProgramFault;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return ExportedProgramRefusal{Fault::Missing, "asm.bat " + name + " left no " + path, {}};
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return ExportedProgramRefusal{Fault::Unreadable, "cannot read " + path + ": " + error.message(), {}};
    if (written < notBefore)
        return ExportedProgramRefusal{
            Fault::Older, path + " is older than the export: asm.bat left an earlier program file", {}};
    ProtectedProgram program;
    try {
        program = ReadProtectedProgram(path);
    } catch (const ProgramFileUnreadable &problem) {
        return ExportedProgramRefusal{Fault::Unreadable, problem.what(), {}};
    } catch (const ProgramFileRefused &problem) {
        return ExportedProgramRefusal{Fault::NotAProgram, problem.what(), {}};
    }
    if (program.name != name)
        return ExportedProgramRefusal{
            Fault::OtherName, path + " holds the program " + program.name + ", not " + name, program.name};
    if (!std::equal(program.bytes.begin(), program.bytes.end(), bytes.begin(), bytes.end()))
        return ExportedProgramRefusal{Fault::OtherBytes,
                                      path + " does not hold the exported track (" +
                                          std::to_string(program.bytes.size()) + " bytes that differ from its " +
                                          std::to_string(bytes.size()) + ")",
                                      {}};
    return std::nullopt;
}
