// The 80 x 25 text console: an in-memory cell buffer with a cursor, the
// current writing colours, cursor visibility and no line wrap. Every screen
// routine of the program writes only to this buffer; a backend shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kb::platform {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
    char ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool operator==(const Cell&) const = default;
};

struct Console {
    Cell cells[kRows][kColumns];  // [row-1][column-1]
    int cursorX = 1;              // column 1..80 (81 after writing column 80)
    int cursorY = 1;              // row 1..25
    std::uint8_t fg = 7;          // current writing colours
    std::uint8_t bg = 0;
    bool cursorVisible = true;
    bool wrap = true;             // the program switches it off at start
    // One bit per row that changed since the backend last showed it, plus a
    // flag for a change of cursor position or visibility.
    std::uint32_t dirtyRows = (1u << kRows) - 1;
    bool cursorDirty = true;

    const Cell& at(int column, int row) const { return cells[row - 1][column - 1]; }
};

// The program's one console.
Console& console();

void gotoXY(int column, int row);  // ignored outside 1..80 / 1..25
void setColours(std::uint8_t fg, std::uint8_t bg);
void setTextForeground(std::uint8_t fg);
void writeChar(char c);            // '\n' is a line break
void writeText(std::string_view s);
void lineBreak();                  // column 1 of the next row; row 25 stays
void clearConsole();               // blanks in the current colours, cursor 1,1
void showCursor(bool on);
void setWrap(bool on);

// Reading back what is shown (tests, the e2e harness and the renderer).
std::string rowText(int row);      // the 80 characters of a row
char charAt(int column, int row);

}  // namespace kb::platform
