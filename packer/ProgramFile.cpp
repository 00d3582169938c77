#include "packer/ProgramFile.h"

#include "packer/TiFilesLibrary.h"

#include <glib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace {

// The library's text for one of its error codes.
std::string LibraryMessage(int code)
{
    char *text = nullptr;
    if (TiFilesLibrary().error_get(code, &text) != 0 || text == nullptr)
        return "error " + std::to_string(code);
    std::string message(text);
    TiFilesLibrary().error_free(text);
    return message;
}

struct ContentDeleter {
    void operator()(FileContent *content) const { TiFilesLibrary().content_delete_regular(content); }
};

// The library logs its own lines for a file it cannot read; the caller
// reports the failure in its own words, so they are dropped.
void DropLibraryLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

void InitLibrary()
{
    static const int libraryReady = [] {
        g_log_set_handler("tifiles", GLogLevelFlags(G_LOG_LEVEL_MASK), DropLibraryLog, nullptr);
        return TiFilesLibrary().library_init();
    }();
    (void)libraryReady;
}

} // namespace

bool IsProgramName(std::string_view name)
{
    if (name.empty() || name.size() > 8 || name[0] < 'A' || name[0] > 'Z')
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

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
    const std::size_t size = bytes.size() + 2;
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

    // One temporary name per process: two packers of the same slot at once
    // each finish their own file.
    const std::string partial = path + "." + std::to_string(getpid()) + ".part";
    if (const int code = TiFilesLibrary().file_write_regular(partial.c_str(), content.get(), nullptr); code != 0) {
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write " + path + ": " + LibraryMessage(code));
    }
    std::error_code renameError;
    std::filesystem::rename(partial, path, renameError);
    if (renameError) {
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write " + path + ": " + renameError.message());
    }
}

ProtectedProgram ReadProtectedProgram(const std::string &path)
{
    InitLibrary();
    // The library takes a file for a program file by its name and signature.
    if (!TiFilesLibrary().file_is_regular(path.c_str()))
        throw std::runtime_error(path + " is not a calculator program file");
    std::unique_ptr<FileContent, ContentDeleter> content(TiFilesLibrary().content_create_regular(CALC_NONE));
    if (!content)
        throw std::runtime_error("out of memory");
    if (const int code = TiFilesLibrary().file_read_regular(path.c_str(), content.get()); code != 0) {
        // The library has released the content itself.
        content.release();
        throw std::runtime_error(path + " is not a calculator program file (it does not read whole)");
    }
    if (content->model != CALC_TI83P && content->model != CALC_TI84P)
        throw std::runtime_error(path + " is not a program file of the TI-83 Plus or TI-84 Plus");
    if (content->num_entries != 1)
        throw std::runtime_error(path + " holds " + std::to_string(content->num_entries)
                                 + " variables, not one program");
    const VarEntry &entry = *content->entries[0];
    if (entry.type != TI83p_ASM)
        throw std::runtime_error(path + " holds a variable of type " + std::to_string(entry.type)
                                 + ", not a protected program (type 6)");
    if (entry.size < 2 || !entry.data)
        throw std::runtime_error(path + " holds a program without its size");
    const std::size_t size = entry.data[0] | std::size_t(entry.data[1]) << 8;
    if (size != entry.size - 2)
        throw std::runtime_error(path + " holds a program whose size word (" + std::to_string(size)
                                 + ") disagrees with its " + std::to_string(entry.size - 2) + " bytes");
    return {entry.name, std::vector<uint8_t>(entry.data + 2, entry.data + entry.size)};
}
