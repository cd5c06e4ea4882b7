// The name and number of a pairing of the report: team-1 lineup i (1..5,
// a..e) against team-2 lineup j (1..3, x..z), named "a-x" and numbered
// (i - 1) x 3 + (j - 1), 0..14. The number does not depend on which other
// pairings are active, so it keys a pairing's random streams.
#pragma once

#include <string>

namespace kb {

// The lineup numbers of the team that lineup `slot` (1..8) plays against:
// x..z (6..8) for a..e, a..e (1..5) for x..z.
struct OpposingSlots {
    int first, last;
};
constexpr OpposingSlots opposingSlots(int slot) { return slot <= 5 ? OpposingSlots{6, 8} : OpposingSlots{1, 5}; }

class PairingId {
public:
    static constexpr int kCount = 15;

    constexpr PairingId() = default;
    static constexpr PairingId of(int i, int j) { return PairingId((i - 1) * 3 + (j - 1)); }
    static constexpr PairingId fromNumber(int number) { return PairingId(number); }

    constexpr int number() const { return number_; }
    constexpr int team1() const { return number_ / 3 + 1; }  // 1..5
    constexpr int team2() const { return number_ % 3 + 1; }  // 1..3
    // The lineups' indices 1..8 in a scenario.
    constexpr int lineup1() const { return team1(); }
    constexpr int lineup2() const { return team2() + 5; }
    std::string name() const {
        return std::string(1, static_cast<char>('a' + team1() - 1)) + '-' + static_cast<char>('x' + team2() - 1);
    }

    constexpr bool operator==(const PairingId&) const = default;

private:
    constexpr explicit PairingId(int number) : number_(number) {}
    int number_ = 0;
};

}  // namespace kb
