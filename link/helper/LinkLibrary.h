#pragma once

#include "link/TiLink.h"

// The link libraries' functions the link's program calls, found when first
// asked for: the cables' (the bytes go through our own code, not the
// calculator library's exchanges) and the models' names. The calculator
// library brings the cable library, the file library and libusb with it; the
// file library is initialised through the packer's loader (TiFilesLibrary).
// Throws std::runtime_error with the loader's reason when a library or one of
// its functions cannot be found.
struct LinkFunctions {
    decltype(&ticables_library_init) cables_init;
    decltype(&ticalcs_library_init) calcs_init;
    decltype(&ticables_error_get) cable_error_get;
    decltype(&ticables_error_free) cable_error_free;

    decltype(&ticables_handle_new) cable_new;
    decltype(&ticables_handle_del) cable_del;
    decltype(&ticables_options_set_timeout) cable_set_timeout;
    decltype(&ticables_cable_check) cable_check;
    decltype(&ticables_cable_probe) cable_probe;
    decltype(&ticables_get_usb_device_info) usb_devices;
    decltype(&ticables_free_usb_device_info) usb_devices_free;

    decltype(&ticalcs_device_info_to_model) device_model;
    decltype(&ticalcs_model_to_string) model_name;

    // The session reads and writes the cable itself.
    decltype(&ticables_cable_open) cable_open;
    decltype(&ticables_cable_close) cable_close;
    decltype(&ticables_cable_send) cable_send;
    decltype(&ticables_cable_recv) cable_recv;
    decltype(&dbus_cmd2name) cmd_name;
};

const LinkFunctions &LinkLibrary();
