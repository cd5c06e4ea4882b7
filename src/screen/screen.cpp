/*
 * Keeps a foreground and a background colour for each screen cell and applies them whenever the
 * cursor is placed through GotoXY. Writing then uses the colours of the cell where it started, not
 * those of each cell it passes. Changing the shadow repaints nothing; new colours show once the
 * cell is written again after a cursor move. InitScreen has to run first, since it fills the
 * shadow and turns wrapping off, which the clearing routines rely on.
 */
#include "screen/screen.h"

#include <string>

#include "platform/console.h"
#include "platform/platform.h"

namespace kb {

ScreenShadow screenShadow;

namespace {
const std::string kBlankLine(80, ' ');
int g_savedColumn = 1;
int g_savedRow = 1;
platform::ExitHook g_previousExit = nullptr;

void screenExit() {
    GotoXY(80, 25);
    // Must follow GotoXY, which would otherwise replace these colours with those of cell (80, 25).
    platform::setColours(7, 0);
    platform::showCursor(true);
    if (g_previousExit) g_previousExit();
}

// One plane set with the collision rule: never equal to the other plane.
void setPlane(std::uint8_t (&plane)[25][80], const std::uint8_t (&other)[25][80], int row,
              int column, int colour) {
    if (row < 1 || row > 25 || colour < 0 || colour > 15) return;
    auto setCell = [&](int x) {
        std::uint8_t c = static_cast<std::uint8_t>(colour);
        // A colour equal to the other plane's would hide the text, so it becomes 0, or 7 if 0 was
        // asked for: foreground 7 on background 7 is stored as 0. The check uses the other plane
        // as it stands now, so the order of foreground and background calls can matter.
        if (other[row - 1][x - 1] == c) c = (colour == 0) ? 7 : 0;
        plane[row - 1][x - 1] = c;
    };
    if (column < 1 || column > 80) {
        for (int x = 1; x <= 80; ++x) setCell(x);
    } else {
        setCell(column);
    }
}

// Keeps the position inside the shadow arrays, which the colour routines index with it.
void clampedCursor(int& x, int& y) {
    GetCursor(x, y);
    if (x > 80) x = 80;
    if (y > 25) y = 25;
    if (x < 1) x = 1;
    if (y < 1) y = 1;
}
}  // namespace

void InitScreen() {
    platform::setWrap(false);
    ResetShadow();
    // Installed once: a second hook would call itself as its predecessor.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        g_previousExit = platform::installExitHook(screenExit);
    }
}

void GetCursor(int& column, int& row) {
    column = platform::console().cursorX;
    row = platform::console().cursorY;
}

void GotoXY(int column, int row) {
    // A position off the screen is ignored: cursor and writing colours both stay as they were.
    if (column < 1 || column > 80 || row < 1 || row > 25) return;
    platform::gotoXY(column, row);
    platform::setColours(screenShadow.fg[row - 1][column - 1], screenShadow.bg[row - 1][column - 1]);
}

void GotoRC(int row, int column) { GotoXY(column, row); }

// There is one slot, so a second save overwrites the first.
void SaveCursor() { GetCursor(g_savedColumn, g_savedRow); }
void RestoreCursor() { GotoXY(g_savedColumn, g_savedRow); }

void ClearScreen() {
    platform::clearConsole();
    for (int r = 1; r <= 25; ++r) ClearRow(r);
}

void CursorLeft() {
    platform::Console& c = platform::console();
    // Bypasses GotoXY, so the shadow colours of the new cell are not loaded.
    if (c.cursorX != 1) platform::gotoXY(c.cursorX - 1, c.cursorY);
}

void ClearToEndOfLine() {
    int x, y;
    GetCursor(x, y);
    UseNormalColours();
    // Writes 80 blanks from any column; with wrapping off the surplus does not run into the next
    // row.
    platform::writeText(kBlankLine);
    GotoXY(x, y);
}

void ClearToEndOfScreen() {
    int x, y;
    GetCursor(x, y);
    ClearToEndOfLine();
    for (int r = y + 1; r <= 25; ++r) ClearRow(r);
    GotoXY(x, y);
}

void CursorOn() { platform::showCursor(true); }
void CursorOff() { platform::showCursor(false); }

void UseInverseColours() {
    int x, y;
    clampedCursor(x, y);
    // Swaps the shadow's colours, not the current writing colours, so a repeated call stays
    // inverse.
    platform::setColours(screenShadow.bg[y - 1][x - 1], screenShadow.fg[y - 1][x - 1]);
}

void UseNormalColours() {
    int x, y;
    clampedCursor(x, y);
    platform::setColours(screenShadow.fg[y - 1][x - 1], screenShadow.bg[y - 1][x - 1]);
}

void SetForeground(int row, int column, int colour) {
    setPlane(screenShadow.fg, screenShadow.bg, row, column, colour);
}

void SetBackground(int row, int column, int colour) {
    setPlane(screenShadow.bg, screenShadow.fg, row, column, colour);
}

void ClearRow(int row) {
    // The whole row is blanked in the colours of its first cell.
    GotoXY(1, row);
    platform::writeText(kBlankLine);
}

void ResetShadow() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            screenShadow.fg[r][c] = 0;
            screenShadow.bg[r][c] = 7;
        }
}

void SetWritingForeground(int colour) {
    platform::setTextForeground(static_cast<std::uint8_t>(colour & 0xFF));
}

}  // namespace kb
