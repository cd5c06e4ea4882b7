// Running out of memory as a result: a std::bad_alloc from the standard
// library's containers is caught where it can be answered (a pairing that
// is simulated instead of computed, one line and exit status 1) instead of
// ending the program with an abort.
#pragma once

#include <new>
#include <utility>

namespace kb::platform {

// Runs f(); false when it ran out of memory (what it did so far is
// undone by the destructors on the way out).
template <class F>
bool completedInMemory(F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace kb::platform
