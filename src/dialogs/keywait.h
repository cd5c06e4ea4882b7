// Key waits shared by the editor and the dialogs: every wait keeps the
// simulation running, and each handled key is followed by one step of it.
#pragma once

#include "platform/platform.h"

namespace kb {

// Waits, simulating while no key is waiting, and reads the key.
inline int ReadKeySimulating() {
    platform::waitForKeySimulating();
    return platform::readKey();
}

// One step of background simulation after a handled key. The dialogs reach
// the scheduler only through the platform's idle hook (the control layer
// installs it), which keeps the libraries free of a cycle.
inline void RunOneIdleStep() { (void)platform::runIdleWorkOnce(); }

// Upper case for the letters a to z only.
inline int AsciiUpper(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }

}  // namespace kb
