#include "link/LinkCable.h"

#include "link/TiLink.h"

namespace {

const std::vector<LinkCable> &Table()
{
    static const std::vector<LinkCable> table = {
        // The grey and silver USB cables and the TI-84 Plus's own USB port.
        {"usb",
         {{CABLE_SLV, PORT_1, CALC_TI83P},
          {CABLE_USB, PORT_1, CALC_TI84P_USB},
          {CABLE_USB, PORT_1, CALC_TI84PC_USB},
          {CABLE_USB, PORT_1, CALC_TI83PCE_USB},
          {CABLE_USB, PORT_1, CALC_TI84PCE_USB},
          {CABLE_USB, PORT_1, CALC_TI82A_USB},
          {CABLE_USB, PORT_1, CALC_TI84PT_USB}},
         CableHint::PlugIn,
         true},
        // The first silver (or grey) USB cable, the TI-83 Plus link protocol.
        {"silverlink", {{CABLE_SLV, PORT_1, CALC_TI83P}}, CableHint::PlugIn, false},
        // The libraries' virtual link for emulators (our end of it).
        {"tie", {{CABLE_TIE, PORT_2, CALC_TI83P}}, CableHint::StartEmulator, false},
        {"tie-usb", {{CABLE_TIE, PORT_2, CALC_TI84P_USB}}, CableHint::StartEmulator, false},
    };
    return table;
}

} // namespace

std::span<const LinkCable> LinkCables()
{
    return Table();
}

const LinkCable &DefaultLinkCable()
{
    return Table().front();
}

const LinkCable *LinkCableNamed(std::string_view name, std::span<const LinkCable> table)
{
    for (const LinkCable &cable : table)
        if (cable.name == name)
            return &cable;
    return nullptr;
}
