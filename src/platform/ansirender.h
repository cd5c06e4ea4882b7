// Turns the console buffer into ANSI escape sequences for a terminal. The
// renderer remembers what the terminal shows (cells, colours, cursor) and
// sends only what differs: changed cells, colour changes as a delta, the
// cursor at the end. It never writes a newline and expects auto-wrap to be
// off, so that writing the last cell of the screen scrolls nothing.
//
// Pure: it builds strings and touches no terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace kb::platform {

// What the terminal shows, as far as the renderer knows.
struct AnsiScreen {
    Cell cells[kRows][kColumns];
    bool valid = false;     // false: contents unknown; the next frame clears and paints all
    bool trueColour = false;
    int fg = -1;            // current terminal colours (console numbers); -1 unknown
    int bg = -1;
    int x = -1;             // terminal cursor, 1-based; -1 unknown
    int y = -1;
    int cursorShown = -1;   // 1 shown, 0 hidden, -1 unknown
};

// Forget what the terminal shows (after a resize, a resume or at start).
void invalidate(AnsiScreen& shown);

// Appends the bytes that bring the terminal from `shown` to `console` and
// updates `shown`; clears the console's dirty flags. Appends nothing when
// nothing changed.
void renderFrame(AnsiScreen& shown, Console& console, std::string& out);

// The SGR parameters ("38;2;..." or "97") for a console colour.
std::string foregroundParameter(int colour, bool trueColour);
std::string backgroundParameter(int colour, bool trueColour);

// The UTF-8 text of a console character, read as code page 437 (the PC's
// character set); 0 shows as a blank.
std::string cellGlyph(char ch);

// Sequences to enter and to leave the program's terminal state. Leaving:
// all attributes reset to the terminal's defaults, auto-wrap back on, the
// cursor shown, on column 80 of row 25 and from there (CR LF) on column 1
// of the line below.
std::string enterSequence();
std::string leaveSequence();

}  // namespace kb::platform
