#include "link/LinkLibrary.h"

#include <dlfcn.h>
#include <glib.h>

#include <stdexcept>
#include <string>

namespace {

template <typename Function>
void Find(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string("the calculator link library lacks ") + name);
}

// The libraries log every packet and their own view of each failure; the
// sender reports failures in its own words, so their lines are dropped.
void DropLibraryLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

LinkFunctions Load()
{
    // Once loaded, the library stays for the rest of the program. Looking a
    // name up in it finds the cable and file libraries it depends on too.
    void *library = dlopen(VL_TICALCS_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        throw std::runtime_error(std::string("cannot load the calculator link library ") + VL_TICALCS_SONAME
                                 + (why ? std::string(": ") + why : std::string()));
    }
    LinkFunctions f{};
    Find(library, f.cables_init, "ticables_library_init");
    Find(library, f.calcs_init, "ticalcs_library_init");
    Find(library, f.files_init, "tifiles_library_init");
    Find(library, f.cable_error_get, "ticables_error_get");
    Find(library, f.cable_error_free, "ticables_error_free");
    Find(library, f.calc_error_get, "ticalcs_error_get");
    Find(library, f.calc_error_free, "ticalcs_error_free");
    Find(library, f.cable_new, "ticables_handle_new");
    Find(library, f.cable_del, "ticables_handle_del");
    Find(library, f.cable_set_timeout, "ticables_options_set_timeout");
    Find(library, f.cable_probe, "ticables_cable_probe");
    Find(library, f.cable_set_hook, "ticables_cable_set_event_hook");
    Find(library, f.cable_set_user, "ticables_cable_set_event_user_pointer");
    Find(library, f.usb_devices, "ticables_get_usb_device_info");
    Find(library, f.usb_devices_free, "ticables_free_usb_device_info");
    Find(library, f.calc_new, "ticalcs_handle_new");
    Find(library, f.calc_del, "ticalcs_handle_del");
    Find(library, f.calc_attach, "ticalcs_cable_attach");
    Find(library, f.calc_detach, "ticalcs_cable_detach");
    Find(library, f.calc_set_update, "ticalcs_update_set");
    Find(library, f.calc_set_hook, "ticalcs_calc_set_event_hook");
    Find(library, f.calc_set_user, "ticalcs_calc_set_event_user_pointer");
    Find(library, f.calc_isready, "ticalcs_calc_isready");
    Find(library, f.calc_send_var, "ticalcs_calc_send_var");
    Find(library, f.z80_recv_ack, "tiz80_recv_ACK");
    Find(library, f.device_model, "ticalcs_device_info_to_model");
    Find(library, f.model_name, "ticalcs_model_to_string");
    Find(library, f.content_create, "tifiles_content_create_regular");
    Find(library, f.content_delete, "tifiles_content_delete_regular");
    Find(library, f.entry_create, "tifiles_ve_create_alloc_data");
    Find(library, f.content_add_entry, "tifiles_content_add_entry");

    for (const char *domain : {"ticables", "ticalcs", "tifiles", "ticonv"})
        g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                          DropLibraryLog, nullptr);
    f.files_init();
    f.cables_init();
    f.calcs_init();
    return f;
}

} // namespace

const LinkFunctions &LinkLibrary()
{
    // A failed load throws out of the initialisation, so the next call tries
    // again.
    static const LinkFunctions functions = Load();
    return functions;
}
