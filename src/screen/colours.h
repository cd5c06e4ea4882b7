// Colour schemes: a colour text is fifteen numbers separated by blanks that
// paint the screen shadow area by area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kb {

void InitColourSchemes();            // the nine texts, highlight colour 11
const std::string& ColourScheme(int n);  // n = 1..9
void ApplyColourSpec(std::string_view text);
// The colour the game counts are written in, as set by the fifteenth number
// (kept as a byte, unchecked): a highlight outside 0..15 (only from a
// hand-edited parameter file) is shown as its low four bits.
std::uint8_t HighlightTextColour();

}  // namespace kb
