#include "PackerFixture.h"

#include "packer/TiFiles.h"

#include <cstring>

std::vector<uint8_t> FixtureBlock()
{
    std::vector<uint8_t> block(FixtureTitle, FixtureTitle + std::strlen(FixtureTitle));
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
    if (tifiles_file_read_regular(path.c_str(), content) != 0 || content->num_entries == 0) {
        tifiles_content_delete_regular(content);
        return std::nullopt;
    }
    const VarEntry *entry = content->entries[0];
    ReadProgram program{content->model, content->num_entries, entry->name, entry->type,
                        std::vector<uint8_t>(entry->data, entry->data + entry->size)};
    tifiles_content_delete_regular(content);
    return program;
}
