// Colour schemes: a colour specification is fifteen numbers separated by
// blanks that paint the screen shadow area by area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kb {

void InitColourSchemes();            // the nine texts, highlight colour 11
const std::string& ColourScheme(int n);  // n = 1..9
void ApplyColourSpec(std::string_view text);
std::uint8_t HighlightColour();

}  // namespace kb
