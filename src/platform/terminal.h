// The real program's backend: the console shown on the terminal the
// program runs in (standard input and output), keys read from it.
//
// TerminalStart checks that both are a terminal of at least 80 x 25 before
// it touches anything, then puts the terminal into raw mode (no echo, no
// line editing; Ctrl-C and Ctrl-Z keep working), switches auto-wrap off,
// installs the backend and the signal handling. TerminalStop shows the
// last frame and leaves the terminal as it found it, except that the last
// screen stays visible; attributes are reset to the terminal's defaults and
// the cursor goes to column 1 of the line below the screen. Every signal
// whose default action ends the program restores the terminal (unless the
// program is stopped, when it is restored already) and removes the
// temporary files of a save in progress before the program dies; SIGXFSZ
// is ignored, so that writing past the file-size limit fails as a result.
// Ctrl-Z restores the terminal while stopped.
//
// A window below 80 x 25 shows only tooSmallNotice() while the program
// goes on; when it is large enough again everything is repainted.
#pragma once

#include <string>

namespace kb::platform {

// false with a one-line reason in `error` (the terminal is left alone).
bool TerminalStart(std::string& error);
void TerminalStop();
std::string tooSmallNotice();

// The width of the terminal on fd in columns; 0 when fd is no terminal or
// it does not tell.
int terminalColumns(int fd);

// The simulation's redraws reach the terminal at most this often (from
// pollKey); the effect of a key is sent as soon as the program asks for
// the next key, and waitForInput and present() send at once.
inline constexpr int kMinFrameIntervalMs = 20;

}  // namespace kb::platform
