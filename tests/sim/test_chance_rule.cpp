// The chance rule's three terms at the edges that matter: negative leads,
// a sweeper that eats the attack, and the extra-time share, whose
// truncation toward zero leaves leads down to -4 at 0 before the attack
// term's clamp takes over. The engine, the exact module and the cost model
// all count chances with these functions.
#include <gtest/gtest.h>

#include "sim/rules.h"

namespace kb {
namespace {

TEST(ChanceRule, TermsByHandAtTheEdges) {
    const struct {
        int lead, sweeper;
        bool extraTime;
        int attack, midfield, defence;  // each term with this lead
    } cases[] = {
        {0, 0, false, 0, 0, 0},
        {1, 0, false, 1, 1, 0},   // (1 + 1) / 2 = 1, (1 + 2) / 4 = 0
        {2, 0, false, 2, 1, 1},
        {5, 0, false, 5, 3, 1},
        {6, 0, false, 6, 3, 2},
        {7, 3, false, 6, 4, 2},   // the sweeper counts half, rounded down
        {3, 7, false, 0, 2, 1},   // 3 - 3
        {2, 9, false, 0, 1, 1},   // never below 0
        {-3, 0, false, 0, 0, 0},
        {1, 0, true, 1, 1, 0},    // (1 + 2) / 3
        {2, 0, true, 1, 1, 1},
        {4, 0, true, 2, 1, 1},    // midfield 2 -> 1, defence 1 -> 1
        {10, 0, true, 4, 2, 1},   // 12 / 3, (5 + 2) / 3, (3 + 2) / 3
        {-1, 0, true, 0, 0, 0},   // (-1 + 2) / 3 = 0
        {-4, 0, true, 0, 0, 0},   // (-2) / 3 truncates to 0
        {-5, 0, true, 0, 0, 0},   // (-3) / 3 = -1, clamped
        {0, 10, true, 0, 0, 0},   // -5 after the sweeper: clamped after the share
        {9, 5, true, 3, 2, 1},    // 9 - 2 = 7 -> 3; midfield 5 -> 2; defence 2 -> 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attackChances(c.lead, c.sweeper, c.extraTime), c.attack) << c.lead << " " << c.sweeper << " " << c.extraTime;
        EXPECT_EQ(midfieldChances(c.lead, c.extraTime), c.midfield) << c.lead << " " << c.extraTime;
        EXPECT_EQ(defenceChances(c.lead, c.extraTime), c.defence) << c.lead << " " << c.extraTime;
    }
}

}  // namespace
}  // namespace kb
