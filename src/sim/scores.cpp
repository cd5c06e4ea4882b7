/*
 * Keeps the score counts of a run mergeable and readable while some of them still wait in the
 * buffer. Scores inside the 32 by 32 grid are found by index, larger ones in one map per phase.
 * flush empties the buffer into those maps; count, list and operator+= take in the buffered
 * entries themselves, so their figures are complete without a flush first.
 */
#include "sim/scores.h"

#include <algorithm>

namespace kb {

namespace {

// Both ends are checked because goals1 * 32 + goals2 is unambiguous only for 0..31: 0:32 would
// land on the cell of 1:0.
bool inGrid(int goals1, int goals2) {
    return goals1 >= 0 && goals2 >= 0 && goals1 < kScoreGridSide && goals2 < kScoreGridSide;
}

}  // namespace

ScoreCounts& ScoreCounts::operator+=(const ScoreCounts& o) {
    for (std::size_t k = 0; k < regular.size(); ++k) {
        regular[k] += o.regular[k];
        final[k] += o.final[k];
    }
    for (const auto& [score, n] : o.regularLarger) regularLarger[score] += n;
    for (const auto& [score, n] : o.finalLarger) finalLarger[score] += n;
    // The buffered scores of o go straight into this object's maps; both buffers stay as they are.
    for (int k = 0; k < o.buffered; ++k) {
        const Buffered& b = o.buffer[static_cast<std::size_t>(k)];
        (b.final ? finalLarger : regularLarger)[{b.goals1, b.goals2}] += 1;
    }
    return *this;
}

void ScoreCounts::flush() {
    for (int k = 0; k < buffered; ++k) {
        const Buffered& b = buffer[static_cast<std::size_t>(k)];
        (b.final ? finalLarger : regularLarger)[{b.goals1, b.goals2}] += 1;
    }
    buffered = 0;
}

int64 ScoreCounts::count(ScorePhase phase, int goals1, int goals2) const {
    const bool fin = phase == ScorePhase::Final;
    int64 n = 0;
    if (inGrid(goals1, goals2)) {
        n = (fin ? final : regular)[static_cast<std::size_t>(goals1 * kScoreGridSide + goals2)];
    } else {
        const Larger& larger = fin ? finalLarger : regularLarger;
        // find, unlike operator[], adds no zero entry for a score that never came up.
        const auto it = larger.find({goals1, goals2});
        n = it == larger.end() ? 0 : it->second;
    }
    for (int k = 0; k < buffered; ++k) {
        const Buffered& b = buffer[static_cast<std::size_t>(k)];
        n += b.final == fin && b.goals1 == goals1 && b.goals2 == goals2 ? 1 : 0;
    }
    return n;
}

std::vector<ScoreCount> ScoreCounts::list(ScorePhase phase) const {
    const bool fin = phase == ScorePhase::Final;
    ScoreCounts copy;
    copy += *this;  // the buffered ones in the maps
    const Grid& grid = fin ? final : regular;
    std::vector<ScoreCount> out;
    for (int g1 = 0; g1 < kScoreGridSide; ++g1)
        for (int g2 = 0; g2 < kScoreGridSide; ++g2)
            if (const int64 n = grid[static_cast<std::size_t>(g1 * kScoreGridSide + g2)]; n > 0)
                out.push_back({g1, g2, n});
    for (const auto& [score, n] : fin ? copy.finalLarger : copy.regularLarger)
        if (n > 0) out.push_back({score.first, score.second, n});
    // The larger scores were appended after the whole grid, so 2:40 stands behind 31:31 until this
    // sort puts it between 2:31 and 3:0.
    std::sort(out.begin(), out.end(), [](const ScoreCount& a, const ScoreCount& b) {
        return a.goals1 != b.goals1 ? a.goals1 < b.goals1 : a.goals2 < b.goals2;
    });
    return out;
}

}  // namespace kb
