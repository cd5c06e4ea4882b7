// The work of an exact computation, counted as it goes.
//
// A unit is about one multiply-add of an inner loop; every loop of the
// computation that grows with the lineups adds what it does. A budget in
// seconds becomes units at one fixed rate (kExactUnitsPerSecond, exact.h),
// so whether a pairing completes is the same on every machine and for any
// number of threads. Memory is counted too: what the large tables of one
// pairing hold at once, capped whatever the budget.
#pragma once

#include <cstddef>
#include <limits>

#include "exact/exact.h"

namespace kb::exact_detail {

inline constexpr double kUnitsPerSecond = kExactUnitsPerSecond;
// What one pairing may hold in its tables at once.
inline constexpr double kMaxBytes = kExactMaxBytes;

struct WorkMeter {
    double limit = std::numeric_limits<double>::infinity();  // units
    double used = 0;
    double bytes = 0;
    bool stopped = false;
    bool outOfMemory = false;  // stopped by the memory cap

    static WorkMeter forSeconds(double seconds) {
        WorkMeter m;
        m.limit = seconds * kUnitsPerSecond;
        return m;
    }
    // Adds `units`; false (and stopped from then on) once over the limit.
    bool spend(double units) {
        used += units;
        if (used > limit) stopped = true;
        return !stopped;
    }
    // Adds `count` doubles held until the pairing ends (and a unit for
    // each, what setting it up costs: fresh pages); false when over.
    bool hold(std::size_t count) { return holdBytes(static_cast<double>(count) * sizeof(double)); }
    bool holdBytes(double more) {
        bytes += more;
        if (bytes > kMaxBytes) stopped = outOfMemory = true;
        return spend(more / 2);
    }
};

}  // namespace kb::exact_detail
