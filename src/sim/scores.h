// The scores of a run of matches: how often each score after regular time
// came up and, where extra time is played, each score when play ended
// (extra-time goals included, shoot-out kicks not).
//
// Scores of fewer than kScoreGridSide goals a side are counted in two fixed
// grids. A larger score (rare, but lineups far apart can reach it) goes to a
// fixed buffer during the run; the engine moves the buffer into the maps
// between matches, pausing the run when it fills, so no match allocates.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/model.h"

namespace kb {

inline constexpr int kScoreGridSide = 32;
inline constexpr int kScoreBufferSize = 256;

enum class ScorePhase { Regular, Final };

// One score and how often it came up.
struct ScoreCount {
    int goals1 = 0;
    int goals2 = 0;
    int64 count = 0;
    bool operator==(const ScoreCount&) const = default;
};

struct ScoreCounts {
    using Grid = std::array<int64, kScoreGridSide * kScoreGridSide>;
    using Larger = std::map<std::pair<int, int>, int64>;
    struct Buffered {
        std::int32_t goals1, goals2;
        bool final;
    };
    Grid regular{};  // [goals1 * kScoreGridSide + goals2]
    Grid final{};
    Larger regularLarger, finalLarger;
    // Scores outside the grids of the run going on; empty between runs.
    std::array<Buffered, kScoreBufferSize> buffer;
    int buffered = 0;

    ScoreCounts& operator+=(const ScoreCounts& o);
    // Moves the buffered scores to the maps.
    void flush();
    int64 count(ScorePhase phase, int goals1, int goals2) const;
    // The scores that came up at least once, by goals1, then goals2.
    std::vector<ScoreCount> list(ScorePhase phase) const;
};

}  // namespace kb
