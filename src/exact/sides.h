// One side of a pairing for the exact computation: the mixture of what its
// sending-offs can leave of it.
//
// The sending-offs of a side depend only on that side. A side becomes a
// mixture of components, one per multiset of sent-off players; within a
// component the minutes are independent, so every row is a distribution of
// its own (its value less a convolution of the players' losses).
// Components that differ in one row only are merged into one with a mixed
// row.
#pragma once

#include <vector>

#include "exact/distributions.h"
#include "exact/work.h"
#include "model/model.h"

namespace kb::exact_detail {

struct Component {
    double weight = 0;
    Dist row[6];   // regular-time rows 1..5 (0 unused)
    RowSet extra;  // the extra-time set (the lineup's rows while extra time is off)
};

struct Side {
    std::vector<Component> components;
    // For each component, a number that is equal exactly for components
    // whose goalkeeper distributions are equal.
    std::vector<int> keeperIds;
    double multisets = 0;  // components before any merging
    bool built = false;    // false: more than the limit, only counted
    int tries = 0;         // penalty tries this side gives its opponent
};

// A side is built when it has at most `limit` multisets of sent-off
// players and the meter lasts; beyond, they are only counted. The lineup's
// draw table must be built under rules.obf.
Side makeSide(const Lineup& l, const Rules& rules, const DisciplineMatrix& matrix, double limit, WorkMeter& meter);

}  // namespace kb::exact_detail
