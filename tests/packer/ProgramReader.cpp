/*
 * Reads a calculator program file through the file library and returns its first entry, attribute
 * included, along with the model and entry count.
 */
#include "ProgramReader.h"

#include "packer/TiFiles.h"

std::optional<ReadProgram> ReadProgramFile(const std::string &path)
{
    static const int libraryReady = tifiles_library_init();
    (void)libraryReady;
    FileContent *content = tifiles_content_create_regular(CALC_NONE);
    if (tifiles_file_read_regular(path.c_str(), content) != 0 || content->num_entries == 0) {
        tifiles_content_delete_regular(content);
        return std::nullopt;
    }
    const VarEntry *entry = content->entries[0];
    // The name and data are copied here because the entry goes away with the content deleted next.
    ReadProgram program{content->model, content->num_entries, entry->name, entry->type, entry->attr,
                        std::vector<uint8_t>(entry->data, entry->data + entry->size)};
    tifiles_content_delete_regular(content);
    return program;
}
