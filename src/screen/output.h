// Output helpers shared by the main screen, the editors and the dialogs:
// numbers in fixed widths, blanking ahead of the cursor, the prompt area
// (rows 23 to 25) and messages that wait for a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
// A file name as a message shows it: trailing blanks dropped and, when
// longer than `most` characters, its middle replaced by "..." (more of its
// end kept than of its start).
std::string ShownName(std::string_view name, std::size_t most);
// ShowMessage(before + name + after), the name as ShownName gives it so
// that the whole message with its key prompt fits the row from the cursor.
void ShowNamedMessage(std::string_view before, std::string_view name, std::string_view after = {});

}  // namespace kb
