#pragma once

#include <functional>

// The beep of a refused key. Tests replace the sound with a counter.
void Beep();

using BeepHandler = std::function<void()>;
// Installs a handler and returns the one before; an empty one restores the
// system's beep.
BeepHandler SetBeepHandler(BeepHandler handler);
