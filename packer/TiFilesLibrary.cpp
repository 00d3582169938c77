/*
 * Resolves the calculator file library's functions by name at run time into one table of pointers,
 * built on the first call and shared by later ones.
 */
#include "packer/TiFilesLibrary.h"

#include "platform/SharedLibrary.h"

namespace {

TiFilesFunctions Load()
{
    // The returned pointers outlive this local object, so the library must stay loaded after it is
    // destroyed.
    const SharedLibrary library(VL_TIFILES_SONAME, "calculator file library");
    TiFilesFunctions f{};
    library.find(f.library_init, "tifiles_library_init");
    library.find(f.error_get, "tifiles_error_get");
    library.find(f.error_free, "tifiles_error_free");
    library.find(f.content_create_regular, "tifiles_content_create_regular");
    library.find(f.content_delete_regular, "tifiles_content_delete_regular");
    library.find(f.ve_create_alloc_data, "tifiles_ve_create_alloc_data");
    library.find(f.content_add_entry, "tifiles_content_add_entry");
    library.find(f.file_write_regular, "tifiles_file_write_regular");
    library.find(f.file_is_regular, "tifiles_file_is_regular");
    library.find(f.file_read_regular, "tifiles_file_read_regular");
    // A glib name, looked up through the same object, so the search must reach the library's own
    // dependencies.
    library.find(f.log_set_handler, "g_log_set_handler");
    return f;
}

} // namespace

const TiFilesFunctions &TiFilesLibrary()
{
    // A failed load throws out of the initialisation, so the next call tries
    // again.
    static const TiFilesFunctions functions = Load();
    return functions;
}
