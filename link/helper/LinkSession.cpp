/*
 * Narrows the cables to try down to those whose device is on a USB port now, by matching the
 * listed devices with the candidates.
 */
#include "link/helper/LinkSession.h"

#include "link/helper/LinkLibrary.h"

std::vector<CableCandidate> ProbedCandidates(const std::vector<CableCandidate> &candidates, bool probed)
{
    if (!probed)
        return candidates;
    const LinkFunctions &link = LinkLibrary();
    // The libraries list the USB devices of Texas Instruments in port order.
    CableDeviceInfo *devices = nullptr;
    int count = 0;
    // A failed listing counts as no devices, so a probed request ends with an empty list.
    if (link.usb_devices(&devices, &count) != 0 || !devices)
        count = 0;
    std::vector<CableCandidate> found;
    for (int i = 0; i < count && PORT_1 + i < PORT_MAX; ++i) {
        const int port = PORT_1 + i;
        int cable = CABLE_NUL;
        int model = CALC_NONE;
        if (devices[i].family == CABLE_FAMILY_DBUS) {
            cable = CABLE_SLV;
        } else if (devices[i].family == CABLE_FAMILY_USB_TI8X) {
            cable = CABLE_USB;
            model = link.device_model(&devices[i]);
        }
        for (const CableCandidate &candidate : candidates) {
            // A CABLE_SLV device is given no model here, so the first candidate for that cable is
            // taken.
            if (candidate.cable == cable && (cable == CABLE_SLV || candidate.calculator == model)) {
                found.push_back({cable, port, candidate.calculator});
                break;
            }
        }
    }
    if (devices)
        link.usb_devices_free(devices);
    return found;
}
