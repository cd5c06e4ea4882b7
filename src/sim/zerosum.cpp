#include "sim/zerosum.h"

#include <algorithm>
#include <limits>

namespace kb {

namespace {

constexpr double kEps = 1e-12;

// The column player's programme in a dense tableau: maximise the sum of y
// subject to B y <= 1, y >= 0, with B the payoffs shifted to at least 1.
// Columns 0..n-1 are y, n..n+m-1 the slacks; the last row is the objective
// (reduced costs), the last column the right-hand side.
struct Tableau {
    std::size_t m, n;
    std::vector<double> t;           // (m + 1) x (n + m + 1)
    std::vector<std::size_t> basis;  // the basic column of each row

    std::size_t width() const { return n + m + 1; }
    double& at(std::size_t r, std::size_t c) { return t[r * width() + c]; }
    double rhs(std::size_t r) const { return t[r * width() + n + m]; }

    Tableau(const PayoffMatrix& g, double shift) : m(g.rows), n(g.cols), t((g.rows + 1) * (g.cols + g.rows + 1), 0.0) {
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = 0; j < n; ++j) at(i, j) = g.at(i, j) + shift;
            at(i, n + i) = 1;
            at(i, n + m) = 1;
            basis.push_back(n + i);
        }
        for (std::size_t j = 0; j < n; ++j) at(m, j) = -1;
    }

    // Bland's rule: the first column that improves the objective.
    std::size_t entering() {
        for (std::size_t c = 0; c < n + m; ++c)
            if (at(m, c) < -kEps) return c;
        return n + m;
    }

    // The row of least ratio; ties go to the smallest basic column.
    std::size_t leaving(std::size_t c) {
        double ratio = std::numeric_limits<double>::infinity();
        for (std::size_t r = 0; r < m; ++r)
            if (at(r, c) > kEps) ratio = std::min(ratio, rhs(r) / at(r, c));
        std::size_t best = m;
        for (std::size_t r = 0; r < m; ++r)
            if (at(r, c) > kEps && rhs(r) / at(r, c) <= ratio + kEps && (best == m || basis[r] < basis[best]))
                best = r;
        return best;
    }

    void pivot(std::size_t r, std::size_t c) {
        const double p = at(r, c);
        for (std::size_t k = 0; k < width(); ++k) at(r, k) /= p;
        for (std::size_t o = 0; o <= m; ++o) {
            const double f = at(o, c);
            if (o == r || f == 0) continue;
            for (std::size_t k = 0; k < width(); ++k) at(o, k) -= f * at(r, k);
        }
        basis[r] = c;
    }

    // Runs to the optimum; the programme is feasible at y = 0 and bounded
    // because every entry of B is at least 1.
    void solve() {
        for (std::size_t c = entering(); c < n + m; c = entering()) {
            const std::size_t r = leaving(c);
            if (r == m) break;  // unbounded: cannot happen with B >= 1
            pivot(r, c);
        }
    }
};

// Shares made non-negative and summing to 1.
std::vector<double> normalised(std::vector<double> v) {
    double sum = 0;
    for (double& x : v) {
        x = std::max(x, 0.0);
        sum += x;
    }
    if (sum <= 0) {
        std::fill(v.begin(), v.end(), 0.0);
        v[0] = 1;
        return v;
    }
    for (double& x : v) x /= sum;
    return v;
}

}  // namespace

double GuaranteeOf(const PayoffMatrix& g, const std::vector<double>& rowMix) {
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < g.cols; ++j) {
        double sum = 0;
        for (std::size_t i = 0; i < g.rows; ++i) sum += rowMix[i] * g.at(i, j);
        least = std::min(least, sum);
    }
    return least;
}

double BoundOf(const PayoffMatrix& g, const std::vector<double>& colMix) {
    double most = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < g.rows; ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < g.cols; ++j) sum += g.at(i, j) * colMix[j];
        most = std::max(most, sum);
    }
    return most;
}

GameSolution SolveZeroSumGame(const PayoffMatrix& g) {
    const double least = *std::min_element(g.cells.begin(), g.cells.end());
    const double shift = 1 - least;
    Tableau tab(g, shift);
    tab.solve();
    std::vector<double> y(g.cols, 0.0), u(g.rows, 0.0);
    for (std::size_t r = 0; r < g.rows; ++r)
        if (tab.basis[r] < g.cols) y[tab.basis[r]] = tab.rhs(r);
    for (std::size_t i = 0; i < g.rows; ++i) u[i] = tab.at(g.rows, g.cols + i);
    GameSolution s;
    s.rowMix = normalised(u);
    s.colMix = normalised(y);
    s.rowGuarantee = GuaranteeOf(g, s.rowMix);
    s.colBound = BoundOf(g, s.colMix);
    s.value = 1 / tab.rhs(g.rows) - shift;
    return s;
}

}  // namespace kb
