// The screen module: colours belong to screen positions. A shadow holds the
// foreground and background each cell should have; moving the cursor to a
// cell makes its colours the writing colours. Coordinates are 1-based:
// column 1..80, row 1..25; colours 0..15.
#pragma once

#include <cstdint>

namespace kb {

struct ScreenShadow {
    std::uint8_t fg[25][80];
    std::uint8_t bg[25][80];
};

extern ScreenShadow screenShadow;

void InitScreen();  // wrap off, shadow reset, exit handler installed
void GetCursor(int& column, int& row);
void GotoXY(int column, int row);
void GotoRC(int row, int column);
void SaveCursor();
void RestoreCursor();
void ClearScreen();
void CursorLeft();
void ClearToEndOfLine();
void ClearToEndOfScreen();
void CursorOn();
void CursorOff();
void UseInverseColours();
void UseNormalColours();
void SetForeground(int row, int column, int colour);  // column outside 1..80: whole row
void SetBackground(int row, int column, int colour);
void ClearRow(int row);
void ResetShadow();
// Sets the writing foreground colour only (the shadow is untouched).
void SetWritingForeground(int colour);

}  // namespace kb
