// The work of an exact computation, counted as it goes.
//
// A unit is about one multiply-add of an inner loop; every loop of the
// computation that grows with the lineups adds what it does. A budget in
// seconds becomes units at one fixed rate, so whether a pairing completes
// is the same on every machine and for any number of threads. Memory is
// counted too: what the large tables of one pairing hold at once.
#pragma once

#include <cstddef>
#include <limits>

namespace kb::exact_detail {

// Units per second of one core of the development machine (measured on the
// computation's own loops; bench/exact_budget.py and make bench check it).
inline constexpr double kUnitsPerSecond = 5e8;
// What one pairing may hold in its tables at once.
inline constexpr double kMaxBytes = 256.0 * 1024 * 1024;

struct WorkMeter {
    double limit = std::numeric_limits<double>::infinity();  // units
    double used = 0;
    double bytes = 0;
    bool stopped = false;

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
    bool hold(std::size_t count) {
        bytes += static_cast<double>(count) * sizeof(double);
        if (bytes > kMaxBytes && limit != std::numeric_limits<double>::infinity()) stopped = true;
        return spend(4.0 * static_cast<double>(count));
    }
};

}  // namespace kb::exact_detail
