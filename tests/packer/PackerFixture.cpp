/*
 * Lays out in memory the block of bytes a packed track should hold, and reads and writes
 * calculator program files, so that tests can compare one with the other. Reading reports how many
 * entries the file has but returns the contents of the first alone. Library objects stay inside
 * each function: what a caller gets back is copied out before the content is deleted.
 */
#include "PackerFixture.h"

#include "packer/TiFiles.h"

#include <cstdio>
#include <cstring>

std::vector<uint8_t> FixtureBlock()
{
    std::vector<uint8_t> block(FixtureTitle, FixtureTitle + std::strlen(FixtureTitle));
    // The title has 11 characters, so 11 zeros follow and the numbers start at offset 22. After 33
    // numbers the map starts at offset 55, and 55 + 32 * 64 gives 2103 bytes.
    block.resize(22, 0);
    for (int32_t number : FixtureNumbers)
        block.push_back(uint8_t(number));
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 64; ++column)
            block.push_back(uint8_t(FixtureCode(column, row)));
    return block;
}

std::optional<ReadProgram> ReadProgramFile(const std::string &path)
{
    static const int libraryReady = tifiles_library_init();
    (void)libraryReady;
    FileContent *content = tifiles_content_create_regular(CALC_NONE);
    // A failed read releases the content itself.
    if (tifiles_file_read_regular(path.c_str(), content) != 0)
        return std::nullopt;
    if (content->num_entries == 0) {
        tifiles_content_delete_regular(content);
        return std::nullopt;
    }
    const VarEntry *entry = content->entries[0];
    ReadProgram program{content->model, content->num_entries, entry->name, entry->type,
                        std::vector<uint8_t>(entry->data, entry->data + entry->size)};
    tifiles_content_delete_regular(content);
    return program;
}

bool WriteFixtureProgramFile(const std::string &path, const std::vector<FixtureVariable> &variables)
{
    static const int libraryReady = tifiles_library_init();
    (void)libraryReady;
    FileContent *content = tifiles_content_create_regular(CALC_TI83P);
    for (const FixtureVariable &variable : variables) {
        VarEntry *entry = tifiles_ve_create_alloc_data(uint32_t(variable.data.size()));
        std::memcpy(entry->data, variable.data.data(), variable.data.size());
        entry->size = uint32_t(variable.data.size());
        entry->type = uint8_t(variable.type);
        std::snprintf(entry->name, sizeof entry->name, "%s", variable.name.c_str());
        // The content owns the entry from here on, so deleting the content frees it too.
        tifiles_content_add_entry(content, entry);
    }
    const bool written = tifiles_file_write_regular(path.c_str(), content, nullptr) == 0;
    tifiles_content_delete_regular(content);
    return written;
}
