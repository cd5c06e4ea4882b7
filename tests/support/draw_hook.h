// The draw hook of the tests: while a hook is installed, every real draw
// (n >= 2) of a match played on HookSource is answered by the hook instead
// of the program's random source. Draws with n < 2 never reach it, because
// they take no value. The program's engine knows nothing of it: the tests
// play the engine's match templates on HookSource.
#pragma once

#include "sim/match_internal.h"
#include "sim/random.h"
#include "support/test_random.h"

namespace kb {

class DrawHook {
public:
    virtual ~DrawHook() = default;
    virtual int16 draw(int16 n) = 0;
};

inline DrawHook* drawHook = nullptr;

// Installs hook (nullptr removes it); returns the previous one.
inline DrawHook* setDrawHook(DrawHook* hook) {
    DrawHook* previous = drawHook;
    drawHook = hook;
    return previous;
}

// drawUniform, answered by the hook while one is installed.
inline int16 hookedDraw(int16 n) {
    if (n < 2) return 1;
    if (drawHook != nullptr) return drawHook->draw(n);
    return drawUniform(n);
}

namespace sim_detail {

// A draw source of the match templates: every draw through hookedDraw.
struct HookSource {
    static constexpr bool kUsesLimits = false;
    int operator()(int n) const { return hookedDraw(static_cast<int16>(n)); }
    bool atMost(const Bound& b) const { return hookedDraw(static_cast<int16>(b.n)) <= b.t; }
    template <std::uint32_t N>
    bool atMostIn(const Bound& b) const {
        return hookedDraw(static_cast<int16>(N)) <= b.t;
    }
};

}  // namespace sim_detail
}  // namespace kb
