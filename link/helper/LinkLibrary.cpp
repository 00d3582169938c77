#include "link/helper/LinkLibrary.h"

#include "packer/TiFilesLibrary.h"

#include "platform/SharedLibrary.h"

#include <glib.h>

namespace {

// The libraries log every packet and their own view of each failure; the
// sender reports failures in its own words, so their lines are dropped.
void DropLibraryLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

LinkFunctions Load()
{
    // Looking a name up in the library finds the cable and file libraries it
    // depends on too.
    const SharedLibrary library(VL_TICALCS_SONAME, "calculator link library");
    LinkFunctions f{};
    library.find(f.cables_init, "ticables_library_init");
    library.find(f.calcs_init, "ticalcs_library_init");
    library.find(f.cable_error_get, "ticables_error_get");
    library.find(f.cable_error_free, "ticables_error_free");
    library.find(f.cable_new, "ticables_handle_new");
    library.find(f.cable_del, "ticables_handle_del");
    library.find(f.cable_set_timeout, "ticables_options_set_timeout");
    library.find(f.cable_check, "ticables_cable_check");
    library.find(f.cable_probe, "ticables_cable_probe");
    library.find(f.usb_devices, "ticables_get_usb_device_info");
    library.find(f.usb_devices_free, "ticables_free_usb_device_info");
    library.find(f.device_model, "ticalcs_device_info_to_model");
    library.find(f.model_name, "ticalcs_model_to_string");
    library.find(f.cable_open, "ticables_cable_open");
    library.find(f.cable_close, "ticables_cable_close");
    library.find(f.cable_send, "ticables_cable_send");
    library.find(f.cable_recv, "ticables_cable_recv");
    library.find(f.cmd_name, "dbus_cmd2name");

    for (const char *domain : {"ticables", "ticalcs", "tifiles", "ticonv"})
        g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                          DropLibraryLog, nullptr);
    TiFilesLibrary().library_init();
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
