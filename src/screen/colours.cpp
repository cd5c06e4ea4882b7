// The nine built-in colour schemes and the reader of a colour text:
// fifteen blank-separated numbers, each painting one plane of one screen
// area (or, the fifteenth, the highlight colour of the counts).
#include "screen/colours.h"

#include <array>
#include <cstddef>

#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

constexpr std::size_t kSchemeCapacity = 64;
constexpr std::size_t kSpecCapacity = 80;
constexpr std::size_t kTokenCapacity = 16;

constexpr const char* kBuiltIn[9] = {
    "12 0 13 0  4 7 1  7 1  7 0  3 0 7  8",
    "12 0 13 0  0 7 4  7 4  7 0  2 0 7  8",
    "12 0 13 0 14 7 1  7 1  7 0  3 0 7 11",
    "12 0 13 0 14 7 4  7 4  7 0  2 0 7  8",
    "12 0 13 0  0 7 1 15 9 15 0 14 0 7 11",
    "12 0 13 0  0 7 1 15 9 15 0 10 0 7  7",
    "12 0 13 0  0 7 1 15 1 15 0 14 0 7 11",
    "12 0 13 0  0 7 4 15 4 15 0 14 0 7  7",
    " 7 0  7 0  0 7 0  7 0  7 0  7 7 0  8",
};

std::array<std::string, 9> g_schemes;
std::uint8_t g_highlight = 11;

// Rows painted by the positions 1/2, 3/4, ..., 13/14 (pairs share the area).
struct Area {
    int rows[9];
    int count;
};
constexpr Area kAreas[7] = {
    {{1}, 1},
    {{2}, 1},
    {{3, 4, 5}, 3},
    {{6, 7, 8, 12, 13, 14, 18, 19, 20}, 9},
    {{9, 10, 11, 15, 16, 17}, 6},
    {{21}, 1},
    {{22, 23, 24, 25}, 4},
};

// Reads the next token of text from pos on. False when the text has no
// token left; otherwise the token is used up and hasNumber says whether it
// was a number.
bool nextToken(std::string_view text, std::size_t& pos, bool& hasNumber, int& number) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) return false;
    std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;
    std::string_view token = text.substr(start, pos - start);
    if (token.size() > kTokenCapacity) token = token.substr(0, kTokenCapacity);
    std::int16_t value = 0;
    hasNumber = parseInt16(token, value);
    number = value;
    return true;
}

}  // namespace

void InitColourSchemes() {
    for (std::size_t n = 0; n < g_schemes.size(); ++n) {
        g_schemes[n] = kBuiltIn[n];
        if (g_schemes[n].size() > kSchemeCapacity) g_schemes[n].resize(kSchemeCapacity);
    }
    g_highlight = 11;
}

const std::string& ColourScheme(int n) {
    if (n < 1 || n > 9) n = 1;
    if (g_schemes[0].empty()) InitColourSchemes();
    return g_schemes[static_cast<std::size_t>(n - 1)];
}

void ApplyColourSpec(std::string_view text) {
    // The text ends at its first NUL or after its capacity.
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.size() > kSpecCapacity) text = text.substr(0, kSpecCapacity);

    std::size_t pos = 0;
    for (int p = 1; p <= 15; ++p) {
        bool hasNumber = false;
        int number = 0;
        if (!nextToken(text, pos, hasNumber, number)) return;  // no token: the rest stays
        if (!hasNumber) continue;
        if (p == 15) {
            g_highlight = static_cast<std::uint8_t>(number & 0xFF);
            continue;
        }
        const Area& area = kAreas[(p - 1) / 2];
        for (int k = 0; k < area.count; ++k) {
            if (p % 2 == 1)
                SetForeground(area.rows[k], 0, number);
            else
                SetBackground(area.rows[k], 0, number);
        }
    }
}

std::uint8_t HighlightTextColour() { return static_cast<std::uint8_t>(g_highlight & 15); }

}  // namespace kb
