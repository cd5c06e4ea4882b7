/*
 * Keeps one global cell buffer that the functions here change and read back. Text passes through
 * writeChar, which fills the cell at the cursor in the current colours and steps right. Changed
 * cells and cursor moves set dirty flags, which nothing here clears.
 */
#include "platform/console.h"

namespace kb::platform {

namespace {
Console g_console;

void markRow(Console& c, int row) { c.dirtyRows |= 1u << (row - 1); }
}  // namespace

Console& console() { return g_console; }

void gotoXY(int column, int row) {
    Console& c = g_console;
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
    c.cursorX = column;
    c.cursorY = row;
    c.cursorDirty = true;
}

void setColours(std::uint8_t fg, std::uint8_t bg) {
    g_console.fg = fg;
    g_console.bg = bg;
}

void setTextForeground(std::uint8_t fg) { g_console.fg = fg; }

void lineBreak() {
    Console& c = g_console;
    c.cursorX = 1;
    // On row 25 the row stays, so further text overwrites it and nothing scrolls.
    if (c.cursorY < kRows) ++c.cursorY;
    c.cursorDirty = true;
}

void writeChar(char ch) {
    Console& c = g_console;
    if (ch == '\n') {
        lineBreak();
        return;
    }
    if (ch == '\r') {
        c.cursorX = 1;
        c.cursorDirty = true;
        return;
    }
    // Column 81 means column 80 was just written. The break waits for the next ordinary character,
    // so a '\n' arriving here moves down one row, not two.
    if (c.cursorX > kColumns) {
        if (!c.wrap) return;  // dropped: no wrap, no scroll
        lineBreak();
    }
    Cell& cell = c.cells[c.cursorY - 1][c.cursorX - 1];
    Cell next{ch, c.fg, c.bg};
    // An equal cell leaves its row unmarked, though the cursor still advances.
    if (!(cell == next)) {
        cell = next;
        markRow(c, c.cursorY);
    }
    ++c.cursorX;
    c.cursorDirty = true;
}

void writeText(std::string_view s) {
    for (char ch : s) writeChar(ch);
}

void clearConsole() {
    Console& c = g_console;
    for (auto& row : c.cells)
        for (Cell& cell : row) cell = Cell{' ', c.fg, c.bg};
    c.dirtyRows = (1u << kRows) - 1;
    c.cursorX = 1;
    c.cursorY = 1;
    c.cursorDirty = true;
}

void showCursor(bool on) {
    if (g_console.cursorVisible != on) g_console.cursorDirty = true;
    g_console.cursorVisible = on;
}

void setWrap(bool on) { g_console.wrap = on; }

std::string rowText(int row) {
    std::string s;
    s.reserve(kColumns);
    for (int x = 1; x <= kColumns; ++x) s += g_console.at(x, row).ch;
    return s;
}

char charAt(int column, int row) { return g_console.at(column, row).ch; }

}  // namespace kb::platform
