#pragma once

#include "packer/TiFiles.h"

// The calculator file library's functions the packer calls, found when first
// asked for. The library and those it needs in turn (glib, archives, XML,
// hashing) cost a program about a megabyte and a millisecond to load, so no
// program names them to be loaded at its start: the packer loads them when
// it writes a program file (or, in asm.bat's build, while the assembler
// runs). Throws std::runtime_error with a message for the user
// when the library or one of its functions cannot be found.
struct TiFilesFunctions {
    decltype(&tifiles_library_init) library_init;
    decltype(&tifiles_error_get) error_get;
    decltype(&tifiles_error_free) error_free;
    decltype(&tifiles_content_create_regular) content_create_regular;
    decltype(&tifiles_content_delete_regular) content_delete_regular;
    decltype(&tifiles_ve_create_alloc_data) ve_create_alloc_data;
    decltype(&tifiles_content_add_entry) content_add_entry;
    decltype(&tifiles_file_write_regular) file_write_regular;
    decltype(&tifiles_file_is_regular) file_is_regular;
    decltype(&tifiles_file_read_regular) file_read_regular;
    decltype(&g_log_set_handler) log_set_handler; // of the glib the library itself uses
};

const TiFilesFunctions &TiFilesLibrary();
