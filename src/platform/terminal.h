// The real program's backend: the console shown on the terminal the
// program runs in (standard input and output), keys read from it.
//
// TerminalStart checks that both are a terminal of at least 80 x 25 before
// it touches anything, then puts the terminal into raw mode (no echo, no
// line editing; Ctrl-C and Ctrl-Z keep working), switches auto-wrap off,
// installs the backend and the signal handling. TerminalStop shows the
// last frame and leaves the terminal as it found it, except that the last
// screen stays visible with the cursor on column 80 of row 25, light grey
// on black. SIGINT, SIGTERM, SIGHUP, SIGQUIT and fatal signals restore the
// terminal before the program dies; Ctrl-Z restores it while stopped.
#pragma once

#include <string>

namespace kb::platform {

// false with a one-line reason in `error` (the terminal is left alone).
bool TerminalStart(std::string& error);
void TerminalStop();
bool TerminalActive();

// Frames are sent at most this often from pollKey; waitForInput and
// present() send at once.
inline constexpr int kMinFrameIntervalMs = 20;

}  // namespace kb::platform
