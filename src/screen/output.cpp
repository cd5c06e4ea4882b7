/*
 * Turns numbers into right-aligned text and manages the prompt rows, sending the output to the
 * platform console at the current cursor. Text takes whatever writing colours are set; helpers
 * that reposition the cursor go through the screen module and so pick up the shadow colours of the
 * target cell.
 */
#include "screen/output.h"

#include <string>

#include "platform/console.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace kb {

namespace {
// Width is a minimum: longer text is written uncut, so -123 in width 2 takes four columns.
void writePadded(const std::string& s, int width) {
    for (int n = static_cast<int>(s.size()); n < width; ++n) platform::writeChar(' ');
    platform::writeText(s);
}
}  // namespace

void WriteText(std::string_view text) { platform::writeText(text); }
void WriteLineBreak() { platform::lineBreak(); }

void WriteInt(std::int16_t value, int width) { writePadded(std::to_string(value), width); }

void WriteLong(std::int64_t value, int width) { writePadded(std::to_string(value), width); }

void WriteReal(int width, int decimals, double value) {
    writePadded(platform::formatFixed(value, decimals), width);
}

void BlankAhead(int n) {
    int x, y;
    GetCursor(x, y);
    for (int k = 0; k < n; ++k) platform::writeChar(' ');
    GotoXY(x, y);
}

void ClearPromptArea() {
    GotoRC(23, 2);
    ClearToEndOfScreen();
    GotoRC(23, 2);
}

void ShowMessage(std::string_view text) {
    platform::writeChar(' ');
    // Set after the leading blank, and stays in force until the colours are next set, for example
    // by GotoXY.
    SetWritingForeground(12);
    platform::writeText(text);
    platform::writeText("  (Taste druecken) ");
    platform::writeChar(' ');
    platform::waitForKeyQuiet();
    (void)platform::readKey();
}

}  // namespace kb
