#include "packer/TiFilesLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace {

template <typename Function>
void Find(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string("the calculator file library lacks ") + name);
}

TiFilesFunctions Load()
{
    // Once loaded, the library stays for the rest of the program.
    void *library = dlopen(VL_TIFILES_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        throw std::runtime_error(std::string("cannot load the calculator file library ") + VL_TIFILES_SONAME
                                 + (why ? std::string(": ") + why : std::string()));
    }
    TiFilesFunctions f{};
    Find(library, f.library_init, "tifiles_library_init");
    Find(library, f.error_get, "tifiles_error_get");
    Find(library, f.error_free, "tifiles_error_free");
    Find(library, f.content_create_regular, "tifiles_content_create_regular");
    Find(library, f.content_delete_regular, "tifiles_content_delete_regular");
    Find(library, f.ve_create_alloc_data, "tifiles_ve_create_alloc_data");
    Find(library, f.content_add_entry, "tifiles_content_add_entry");
    Find(library, f.file_write_regular, "tifiles_file_write_regular");
    Find(library, f.file_is_regular, "tifiles_file_is_regular");
    Find(library, f.file_read_regular, "tifiles_file_read_regular");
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
