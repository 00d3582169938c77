/*
 * Sends each beep through one replaceable handler.
 */
#include "platform/widgets/Beep.h"

#include <QApplication>

namespace {

void SystemBeep() { QApplication::beep(); }

BeepHandler &Handler()
{
    static BeepHandler handler = SystemBeep;
    return handler;
}

} // namespace

void Beep() { Handler()(); }

BeepHandler SetBeepHandler(BeepHandler handler)
{
    BeepHandler before = std::move(Handler());
    // The stored handler is never left empty, since calling an empty std::function throws.
    Handler() = handler ? std::move(handler) : BeepHandler(SystemBeep);
    return before;
}
