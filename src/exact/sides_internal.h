// The parts of a side that both rules build on: the classes of players who
// can be sent off, a component from the players sent off, and the merging
// of components; and the side of each rule.
#pragma once

#include <vector>

#include "exact/sides.h"

namespace kb::exact_detail {

// Players alike for the sending-offs: same row (0: a table entry that names
// nobody), value and weight (entries of the table that book him).
struct PlayerClass {
    int row;
    int value;
    int weight;
    int size;
};

std::vector<PlayerClass> playerClasses(const Lineup& l, bool obf);

// How many players of one class are sent off.
struct SentOff {
    int row, value, count;
};

Component makeComponent(const Lineup& l, const std::vector<SentOff>& off, double weight, bool extraTime);
// Merges components until no two differ in one row only.
std::vector<Component> mergeComponents(std::vector<Component> comps);

// The sides of the two rules (without their penalty tries and keeper ids).
Side obfSide(const Lineup& l, const Rules& rules, const DisciplineMatrix& matrix, double limit, WorkMeter& meter);
Side un3Side(const Lineup& l, const Rules& rules, double limit);

}  // namespace kb::exact_detail
