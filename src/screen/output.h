// Output helpers shared by the main screen, the editors and the dialogs:
// numbers in fixed widths, blanking ahead of the cursor, the prompt area
// (rows 23 to 25) and messages that wait for a key.
#pragma once

#include <cstdint>
#include <string_view>

namespace kb {

void WriteText(std::string_view text);
void WriteLineBreak();
void WriteInt(std::int16_t value, int width);
void WriteLong(std::int64_t value, int width);
void WriteReal(int width, int decimals, double value);
void BlankAhead(int n);
void ClearPromptArea();
// Writes " ", the text in light red, "  (Taste druecken) ", " " at the
// cursor and waits for one key (no simulation while it waits).
void ShowMessage(std::string_view text);

}  // namespace kb
