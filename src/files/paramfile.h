// The parameter file's keywords, the form of its values and the lineup
// text, for writing and for reading through a keyword-file handle.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"

namespace kb {

inline constexpr const char* kVersionKeyword = "Version";
inline constexpr const char* kVersionValue = "Kelbrosanter * 4";
inline constexpr std::size_t kLineupTextCapacity = 60;
// The keywords of the 14 setting lines in their order (lineups apart).
inline constexpr const char* kParameterKeywords[] = {
    "Version",       "Torw-Wuerfel",   "Ausp-Wuerfel",    "Elfm-Wuerfel",  "Elfm-Wahrsch.",
    "Elfm-Fehl-Wk",  "UpdateFrequenz", "SpOhneUnterbr",   "Verlaengerung", "Elfm-Schiessen",
    "Oberfoulstrafen", "DMatrix-Datei", "UN3-RK-Wk",       "Farben"};

// "Team a" .. "Team e" for lineups 1..5, "Team x" .. "Team z" for 6..8.
std::string LineupKeyword(int k);

// Right-aligned in width, leading blanks, written in full when wider.
std::string FormatNumber(int value, int width);

// The lineup as its text of two-character numbers, cut to 60 characters.
std::string LineupText(const Lineup& lineup);
// Rebuilds a lineup from its text; missing or unreadable pairs count as -1.
void LineupFromText(std::string_view text, Lineup& lineup);

// The version check of a loaded file.
bool VersionAccepted(int handle);

// Puts the 14 setting lines and the lines of the active lineups in their
// order; the keyword of an inactive lineup is removed.
void PutParameterLines(int handle, const SimParameters& parameters, const DisplaySettings& display,
                       const Lineup (&all)[8]);
// Takes over keywords 2 to 14 that are present and acceptable.
void TakeSettings(int handle, SimParameters& parameters, DisplaySettings& display);
// Clears all eight lineups, then rebuilds the ones present.
void TakeLineups(int handle, Lineup (&all)[8]);

// The choice view's weights of x, y and z, a line of their own after the
// lineups ("3,1,1"), put only when they are not all equal (files saved
// without weights stay as they were; older versions pass the line over).
inline constexpr const char* kChoiceWeightsKeyword = "Wahl-Gewichte";
void PutChoiceWeights(int handle, const ChoiceWeights& weights);
// The weights of the file; even when the line is missing or does not hold
// three whole numbers 0..99 that are not all 0.
ChoiceWeights TakeChoiceWeights(int handle);

}  // namespace kb
