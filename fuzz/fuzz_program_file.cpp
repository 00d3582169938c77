// The program file writer, read back with libtifiles. The input gives a name
// (up to its first newline) and the program's bytes (the rest; a first byte
// 0xFF there stretches them to about the largest program).
// - A name the calculator takes (A..Z first, then A..Z and 0..9, at most 8)
//   and at most MaxProgramBytes bytes: the file reads back as one protected
//   program of that name for the TI-83 Plus, holding the size word (low byte
//   first) and the bytes.
// - Anything else is refused with an exception and leaves no file.
// Either way no temporary file is left beside it.
#include "FuzzCheck.h"

#include "packer/ProgramFile.h"
#include "packer/TiFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>

namespace {

bool CalculatorName(const std::string &name)
{
    if (name.empty() || name.size() > 8 || !(name[0] >= 'A' && name[0] <= 'Z'))
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static const int libraryReady = tifiles_library_init();
    (void)libraryReady;
    static QTemporaryDir folder;
    Check(folder.isValid(), "a temporary folder");
    const std::string path = folder.filePath(QStringLiteral("PROGRAM.8xp")).toStdString();
    std::remove(path.c_str());

    const uint8_t *end = data + size;
    const uint8_t *newline = std::find(data, end, uint8_t('\n'));
    const std::string name(reinterpret_cast<const char *>(data), std::size_t(newline - data));
    std::vector<uint8_t> bytes(newline == end ? end : newline + 1, end);
    if (!bytes.empty() && bytes[0] == 0xFF) {
        const std::size_t length = MaxProgramBytes - 2 + (bytes.size() > 1 ? bytes[1] % 5 : 0);
        std::vector<uint8_t> stretched(length);
        for (std::size_t i = 0; i < length; ++i)
            stretched[i] = bytes[i % bytes.size()];
        bytes.swap(stretched);
    }

    Check(IsProgramName(name) == CalculatorName(name), "IsProgramName(\"" + name + "\") is wrong");
    const bool fits = CalculatorName(name) && bytes.size() <= MaxProgramBytes;
    try {
        WriteProtectedProgram(path, name, bytes);
        Check(fits, "wrote a program named \"" + name + "\" of " + std::to_string(bytes.size()) + " bytes");
    } catch (const std::runtime_error &) {
        Check(!fits, "refused to write \"" + name + "\" of " + std::to_string(bytes.size()) + " bytes");
    }
    Check(QDir(folder.path()).entryList(QDir::Files) == (fits ? QStringList{"PROGRAM.8xp"} : QStringList{}),
          "the folder holds " + QDir(folder.path()).entryList(QDir::Files).join(u' ').toStdString());
    if (!fits)
        return 0;

    FileContent *content = tifiles_content_create_regular(CALC_NONE);
    Check(content != nullptr, "a file content");
    const int read = tifiles_file_read_regular(path.c_str(), content);
    Check(read == 0, "the written file does not read back (libtifiles error " + std::to_string(read) + ")");
    Check(content->model == CALC_TI83P && content->num_entries == 1, "not one variable for the TI-83 Plus");
    const VarEntry *entry = content->entries[0];
    Check(std::string(entry->name) == name, "the program is named \"" + std::string(entry->name) + "\"");
    Check(entry->type == TI83p_ASM, "the variable is no protected program");
    std::vector<uint8_t> expected{uint8_t(bytes.size() & 0xff), uint8_t(bytes.size() >> 8)};
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    Check(std::vector<uint8_t>(entry->data, entry->data + entry->size) == expected,
          "the program does not hold its size word and bytes");
    tifiles_content_delete_regular(content);
    return 0;
}
