// The discipline matrix: its built-in rows, the reader of one row text, and
// the start-up defaults of the simulation parameters.
#include <algorithm>
#include <cstddef>

#include "sim/sim.h"

namespace kb {

namespace {

// Rows 1..10; rows 7 and 8 share one text.
constexpr std::string_view kDefaultRowTexts[10] = {
    "0 0 0 0 0 1 1 2 2 3 3", "0 0 0 0 1 1 1 2 2 3 4", "0 0 0 1 1 1 2 2 3 3 4", "0 0 0 1 1 1 2 2 3 4 4",
    "0 0 0 1 1 2 2 3 3 4 4", "0 0 1 1 1 2 2 3 3 4 5", "0 0 1 1 2 2 3 3 4 4 5", "0 0 1 1 2 2 3 3 4 4 5",
    "0 1 1 2 2 3 3 4 4 5 5", "0 1 2 2 3 3 4 4 5 5 6",
};

// A longer token is read by its first 16 characters only; the rest is skipped, not taken as the
// next column.
constexpr std::size_t kTokenCapacity = 16;

}  // namespace

// Accepts spaces around one optional sign and decimal digits; `out` keeps its old value on
// failure.
bool parseInt16(std::string_view text, int16& out) {
    const std::size_t first = text.find_first_not_of(' ');
    // Empty or blank text must leave here, since substr at npos would throw.
    if (first == std::string_view::npos) return false;
    std::string_view v = text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (v[0] == '+' || v[0] == '-') {
        negative = v[0] == '-';
        v.remove_prefix(1);
    }
    if (v.empty()) return false;
    long magnitude = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        // Growth ends at 327689 at the latest (32768 * 10 + 9), so no digit string overflows, yet
        // later characters are still checked.
        if (magnitude <= 32768) magnitude = magnitude * 10 + (c - '0');  // stops growing once too big
    }
    const long value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767) return false;
    out = static_cast<int16>(value);
    return true;
}

// Returns how many columns were read, 0 to 11. A row outside 1..10 leaves the matrix untouched;
// otherwise the old row is lost even if the text is bad.
int parseMatrixRow(DisciplineMatrix& matrix, int row, std::string_view text) {
    if (row < 1 || row > 10) return 0;
    for (int c = 0; c <= 10; ++c) matrix.at(row, c) = 0;
    std::size_t pos = text.find_first_not_of(' ');
    int column = 0;
    // At the end of the text pos is npos, which also fails the size test.
    for (; column <= 10 && pos < text.size(); ++column) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view token = text.substr(pos, std::min(end - pos, kTokenCapacity));
        int16 value = 0;
        if (!parseInt16(token, value)) break;  // this column and the rest stay 0
        matrix.at(row, column) = value;
        pos = text.find_first_not_of(' ', end);
    }
    return column;
}


DisciplineMatrix builtInMatrix() {
    DisciplineMatrix m;
    for (int row = 1; row <= 10; ++row) (void)parseMatrixRow(m, row, kDefaultRowTexts[row - 1]);
    return m;
}

// Overwrites the whole matrix, but leaves p.obfRule as the caller had it.
void setSimulationDefaults(SimParameters& p, DisciplineMatrix& matrix) {
    matrix = builtInMatrix();
    p.redCardRate = 75;
    p.penaltyDie = 40;
    p.penaltyPercent = 10;
    p.penaltyMissPercent = 0;
    p.goalkeeperDie = 28;
    p.sweeperDie = 30;
    p.extraTime = false;
    p.shootout = false;
}

}  // namespace kb
