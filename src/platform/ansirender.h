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

// How the sixteen console colours reach the terminal.
enum class ColourMode : std::uint8_t {
    Ansi16,      // the terminal's sixteen ANSI colours (their palette varies)
    Palette256,  // the nearest entries of the 256-colour palette to the VGA colours
    Direct,      // the VGA colours as 24-bit RGB
    None,        // no colours: reverse video where the background is the lighter
                 // one, bold for bright text
};

// The mode the environment asks for: NO_COLOR (set and not empty) wins,
// then COLORTERM "truecolor" or "24bit", then a TERM naming a 256-colour
// terminal ("...256color..."); the sixteen ANSI colours otherwise. Any
// argument may be null (the variable is not set).
ColourMode colourModeFor(const char* term, const char* colorTerm, const char* noColor);

// The entry of the 256-colour palette (16..255, the fixed part) nearest to
// a console colour's VGA value.
int paletteIndex(int colour);

// What the terminal shows, as far as the renderer knows.
struct AnsiScreen {
    Cell cells[kRows][kColumns];
    bool valid = false;     // false: contents unknown; the next frame clears and paints all
    ColourMode colours = ColourMode::Ansi16;
    int fg = -1;            // current terminal colours (console numbers; in ColourMode::None
                            // the attributes in fg, bg 0); -1 unknown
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

// The SGR parameters ("38;2;...", "38;5;..." or "97") for a console
// colour; empty in ColourMode::None.
std::string foregroundParameter(int colour, ColourMode mode);
std::string backgroundParameter(int colour, ColourMode mode);

// The SGR parameters that stand for a cell's colours in ColourMode::None:
// "7" (reverse) when the background is lighter than the foreground, "1"
// (bold) for a bright foreground (8..15), both or neither.
std::string monochromeParameters(int fg, int bg);

// The UTF-8 text of a console character, read as code page 437 (the PC's
// character set); 0 shows as a blank.
std::string cellGlyph(char ch);

// Sequences to enter and to leave the program's terminal state. Entering:
// auto-wrap off, the cursor and keypad keys in application mode (so that
// terminals such as st send their editing keys in the forms the decoder
// knows). Leaving: the keypad and cursor keys back in normal mode, all
// attributes reset to the terminal's defaults, auto-wrap back on, the
// cursor shown, on column 80 of row 25 and from there (CR LF) on column 1
// of the line below.
std::string enterSequence();
std::string leaveSequence();

}  // namespace kb::platform
