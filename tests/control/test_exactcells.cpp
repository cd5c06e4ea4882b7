// Exact cells: the scheduler hands every active pairing to the workers and
// simulates it until its exact figures arrive; then the cell shows them
// with its mark and is never played again. A pairing over its budget goes
// on being simulated. A reset of the statistics makes a computation in
// flight stale: it is cancelled, its answer dropped, and the pairing is
// handed out afresh.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "control/exact_cells.h"
#include "control/mainloop.h"
#include "control_support.h"
#include "exact/exact.h"
#include "platform/platform.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

using control_testing::makeLineup;
using control_testing::textAt;

std::string countField(int i, int j) { return textAt(3 * i + 5, 21 * j + 4, 10); }
std::string percentLine(int i, int j) { return textAt(3 * i + 3, 21 * j, 19); }

// Figures that name the lineups they were computed for.
ExactFigures namedFigures(const CellJob& job) {
    return {job.team1.rowValueTotal() / 1000.0, job.team2.rowValueTotal() / 1000.0, 0.5, 1.0, 2.0};
}

// A computation that waits until the test opens it, and notes what it saw.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened, entered;
    bool open = false;
    int inside = 0;  // computations begun
    struct Seen {
        int i, j;
        int16 total1;
        bool cancelled;
    };
    std::vector<Seen> seen;
    std::vector<std::pair<int, int>> overBudget;

    CellComputation computation() {
        return [this](const CellJob& job, const std::atomic<bool>& cancelled) -> std::optional<ExactFigures> {
            std::unique_lock<std::mutex> lock(mutex);
            ++inside;
            entered.notify_all();
            opened.wait(lock, [&] { return open; });
            seen.push_back({job.i, job.j, job.team1.rowValueTotal(), cancelled.load()});
            for (const auto& p : overBudget)
                if (p == std::make_pair(job.i, job.j)) return std::nullopt;
            return namedFigures(job);  // stale or not: the generation decides
        };
    }
    void awaitInside(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        entered.wait(lock, [&] { return inside >= n; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

class ExactCellsTest : public control_testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::setArguments({});
        LimitExactCellsAtOnce(15);  // every cell at once, on any machine, unless a test says otherwise
        arrange();
    }
    // UN3 with extra time: a without hardness, b, x and y with hardness in
    // three rows or more.
    void arrange() {
        clearAllLineupsAndStats();
        simParameters.obfRule = false;
        simParameters.extraTime = true;
        makeLineup(team1(1), 20, 10);
        team1(2) = support::build(support::kUsualFigures[0]);
        team2(1) = support::build(support::kUsualFigures[7]);
        team2(2) = support::build(support::kUsualFigures[5]);
        DrawMainScreen();
    }
    void TearDown() override {
        StopExactCells();
        SetCellComputation({});
        LimitExactCellsAtOnce(0);
        ControlTest::TearDown();
    }
    // Steps until the workers' answers are all in and shown.
    void settle() {
        ASSERT_TRUE(SchedulerStep());
        ASSERT_TRUE(AwaitExactCells(30));
        SchedulerStep();  // the answers may have come within the first step already
    }
    static PairingMethod method(int i, int j) { return stats(i, j).method; }
    static ExactFigures exactModule(int i, int j) {
        Lineup one = team1(i);
        Lineup two = team2(j);
        buildDrawTable(one, simParameters.obfRule);
        buildDrawTable(two, simParameters.obfRule);
        const ExactRun run = computeExact(one, two, simParameters, disciplineMatrix, ExactRequest{});
        EXPECT_TRUE(run.completed());
        const ExactResult& r = run.outcome;
        return {r.win, r.draw, r.loss, r.goals1, r.goals2};
    }
};

TEST_F(ExactCellsTest, CellsAreSimulatedUntilTheirFiguresArriveThenShownExactAndNeverPlayed) {
    Gate gate;
    gate.overBudget = {{2, 2}};
    SetCellComputation(gate.computation());
    StartExactCells(2);
    displaySettings.updateFrequency = 1;
    for (int n = 0; n < 8; ++n) ASSERT_TRUE(SchedulerStep());
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(method(i, j), PairingMethod::Computing) << i << j;
            EXPECT_EQ(stats(i, j).games, 20) << "simulated meanwhile: " << i << j;
            EXPECT_EQ(countField(i, j), "        20") << i << j;
        }

    // A number field is open at row 23, column 14: the cells are drawn
    // around it.
    GotoRC(23, 14);
    gate.release();
    ASSERT_TRUE(AwaitExactCells(30));
    displaySettings.updateFrequency = 1000;  // no grid redraw: the cells come with the answers
    ASSERT_TRUE(SchedulerStep());
    const platform::Console& c = platform::console();
    EXPECT_EQ(c.cursorX, 14);
    EXPECT_EQ(c.cursorY, 23);
    EXPECT_TRUE(c.cursorVisible);
    for (const auto& [i, j] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
        EXPECT_EQ(method(i, j), PairingMethod::Exact) << i << j;
        EXPECT_EQ(stats(i, j).games, 0) << i << j;
        EXPECT_EQ(countField(i, j), "     exakt") << i << j;
        const ExactFigures f = stats(i, j).exact;
        EXPECT_EQ(f.win, team1(i).rowValueTotal() / 1000.0) << i << j;
        EXPECT_EQ(f.draw, team2(j).rowValueTotal() / 1000.0) << i << j;
    }
    EXPECT_NE(percentLine(1, 1), std::string(19, ' '));
    EXPECT_EQ(method(2, 2), PairingMethod::Simulated) << "over its budget";
    EXPECT_NE(textAt(21, 21, 19), std::string(19, ' ')) << "the column total with the cells";

    // From now on the batches go to (2, 2) alone.
    const int32 games = stats(2, 2).games;
    const std::string exactCell = percentLine(1, 2);
    displaySettings.updateFrequency = 1;
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(SchedulerStep());
    EXPECT_EQ(stats(2, 2).games, games + 50);
    EXPECT_EQ(stats(1, 2).games, 0);
    EXPECT_EQ(percentLine(1, 2), exactCell);
    EXPECT_EQ(countField(1, 2), "     exakt");
}

// No more cells are computed at once than the limit allows, however many
// workers there are: the others are simulated meanwhile and handed out, in
// the order of the grid, as computations end.
TEST_F(ExactCellsTest, NoMoreCellsAtOnceThanTheLimit) {
    Gate gate;
    SetCellComputation(gate.computation());
    LimitExactCellsAtOnce(2);
    StartExactCells(4);
    displaySettings.updateFrequency = 1;
    for (int n = 0; n < 8; ++n) ASSERT_TRUE(SchedulerStep());
    gate.awaitInside(2);
    EXPECT_EQ(method(1, 1), PairingMethod::Computing);
    EXPECT_EQ(method(1, 2), PairingMethod::Computing);
    for (const auto& [i, j] : {std::pair{2, 1}, {2, 2}}) {
        EXPECT_EQ(method(i, j), PairingMethod::Undecided) << "waits for a computation to end: " << i << j;
        EXPECT_EQ(stats(i, j).games, 20) << "simulated meanwhile: " << i << j;
    }
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        EXPECT_EQ(gate.inside, 2);
    }

    gate.release();
    for (int step = 0; step < 20 && method(2, 2) != PairingMethod::Exact; ++step) {
        SchedulerStep();
        ASSERT_TRUE(AwaitExactCells(30));
    }
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(method(i, j), PairingMethod::Exact) << i << j;
            EXPECT_EQ(countField(i, j), "     exakt") << i << j;
        }
    ASSERT_EQ(gate.seen.size(), 4u);
    for (int k = 2; k < 4; ++k) EXPECT_EQ(gate.seen[static_cast<std::size_t>(k)].i, 2) << "b's cells came last";
}

// The real computation: the exact module's figures, and nothing over the
// budget.
TEST_F(ExactCellsTest, WorkersGiveTheExactModulesFigures) {
    StartExactCells(3);
    settle();
    for (int j = 1; j <= 2; ++j) {
        ASSERT_EQ(method(1, j), PairingMethod::Exact) << j;
        EXPECT_EQ(stats(1, j).exact, exactModule(1, j)) << j;
    }
    const std::atomic<bool> no{false}, yes{true};
    EXPECT_FALSE(ExactCellFigures(team1(2), team2(2), simParameters, disciplineMatrix, 1e-4, no))
        << "b against y takes more than 0.1 ms";
    EXPECT_TRUE(ExactCellFigures(team1(2), team2(2), simParameters, disciplineMatrix, 10, no));
    EXPECT_FALSE(ExactCellFigures(team1(2), team2(2), simParameters, disciplineMatrix, 10, yes)) << "cancelled";
}

TEST_F(ExactCellsTest, AnEditDropsTheStaleAnswerAndCancelsWhatIsInFlight) {
    Gate gate;
    SetCellComputation(gate.computation());
    StartExactCells(1);
    ASSERT_TRUE(SchedulerStep());  // all four handed out; the worker waits in (1, 1)
    gate.awaitInside(1);
    const int16 before = team1(1).rowValueTotal();
    keys.keys("a 30\r0\r25\r25\r25\r\r");
    ASSERT_TRUE(DispatchKey());
    ASSERT_TRUE(keys.empty());
    const int16 after = team1(1).rowValueTotal();
    ASSERT_NE(after, before);
    EXPECT_EQ(stats(1, 1), PairingStats{});
    ASSERT_TRUE(SchedulerStep());  // a's cells handed out anew
    EXPECT_EQ(method(1, 1), PairingMethod::Computing);
    gate.release();
    ASSERT_TRUE(AwaitExactCells(30));
    ASSERT_TRUE(SchedulerStep());

    for (int j = 1; j <= 2; ++j) {
        ASSERT_EQ(method(1, j), PairingMethod::Exact) << j;
        EXPECT_EQ(stats(1, j).exact.win, after / 1000.0) << "the new lineup's answer, not the stale one: " << j;
        EXPECT_EQ(method(2, j), PairingMethod::Exact) << j;
    }
    // The first job ran on the old lineup and was cancelled while it
    // waited; the old (1, 2) was cancelled before it began, so it was
    // never computed.
    ASSERT_FALSE(gate.seen.empty());
    EXPECT_EQ(gate.seen[0].i, 1);
    EXPECT_EQ(gate.seen[0].j, 1);
    EXPECT_EQ(gate.seen[0].total1, before);
    EXPECT_TRUE(gate.seen[0].cancelled);
    int oldOnes = 0;
    for (const Gate::Seen& s : gate.seen) oldOnes += s.i == 1 && s.total1 == before ? 1 : 0;
    EXPECT_EQ(oldOnes, 1);
    EXPECT_EQ(gate.seen.size(), 5u);
}

TEST_F(ExactCellsTest, AResetDropsTheExactFiguresAndThePairingIsComputedAgain) {
    const struct {
        const char* keys;
        std::vector<std::pair<int, int>> reset;
    } cases[] = {
        {"a 30\r0\r25\r25\r25\r\r", {{1, 1}, {1, 2}}},  // a's row values typed anew
        {"kba", {{1, 1}, {1, 2}}},                     // b copied onto a
        {"yh0\r0\r0\r0\r0\r\r", {{1, 2}, {2, 2}}},     // y's hardness taken away
        {"pv\r", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},    // extra time off: every pairing
    };
    SetCellComputation([](const CellJob& job, const std::atomic<bool>&) -> std::optional<ExactFigures> {
        ExactFigures f = namedFigures(job);
        f.loss = job.params.extraTime ? 0.25 : 0.75;
        return f;
    });
    StartExactCells(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        arrange();
        settle();
        PairingStats before[2][2];
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) before[i - 1][j - 1] = stats(i, j);

        keys.keys(c.keys);
        ASSERT_TRUE(DispatchKey());
        ASSERT_TRUE(keys.empty());
        for (const auto& [i, j] : c.reset) {
            EXPECT_NE(method(i, j), PairingMethod::Exact) << i << j;
        }
        settle();
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) {
                if (!team1(i).active() || !team2(j).active()) continue;
                ASSERT_EQ(method(i, j), PairingMethod::Exact) << i << j;
                EXPECT_EQ(countField(i, j), "     exakt") << i << j;
                const ExactFigures& f = stats(i, j).exact;
                EXPECT_EQ(f.win, team1(i).rowValueTotal() / 1000.0) << i << j;
                EXPECT_EQ(f.draw, team2(j).rowValueTotal() / 1000.0) << i << j;
                EXPECT_EQ(f.loss, simParameters.extraTime ? 0.25 : 0.75) << i << j;
            }
    }
}

// The column total with exact cells: each simulated cell counts with its
// games, each exact cell as if it had the games of the column's best-served
// simulated cell (at least one).
TEST_F(ExactCellsTest, ColumnTotalsMixExactAndSimulatedCells) {
    makeLineup(team1(3), 21, 10);
    clearLineup(team2(2));
    simParameters.gamesPerBatch = 0;  // steps count batches and redraw, play nothing
    displaySettings.updateFrequency = 1;
    auto exactCell = [](ExactFigures f) {
        PairingStats s;
        s.method = PairingMethod::Exact;
        s.exact = f;
        return s;
    };
    auto simulated = [](int32 games, int32 w, int32 d, int32 l) {
        PairingStats s{games, w, d, l, 0, 0, 0, 0};
        s.method = PairingMethod::Simulated;
        return s;
    };
    const struct {
        const char* what;
        PairingStats cells[3];  // (1..3, 1)
        const char* total;
    } cases[] = {
        {"mixed: the exact cell weighs 1000 games",
         {exactCell({0.5, 0.2, 0.3}), simulated(1000, 700, 100, 200), simulated(500, 500, 0, 0)},
         " 68.0  12.0  20.0  "},
        {"only exact cells: their mean",
         {exactCell({0.5, 0.2, 0.3}), exactCell({0.1, 0.1, 0.8}), exactCell({0.3, 0.3, 0.4})},
         " 30.0  20.0  50.0  "},
        {"a simulated cell without games yet",
         {exactCell({0.5, 0.2, 0.3}), simulated(0, 0, 0, 0), exactCell({0.25, 0.5, 0.25})},
         " 37.5  35.0  27.5  "},
        {"no exact cell: pooled as ever",
         {simulated(1000, 700, 100, 200), simulated(500, 500, 0, 0), simulated(0, 0, 0, 0)},
         " 80.0   6.7  13.3  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 1; i <= 3; ++i) stats(i, 1) = c.cells[i - 1];
        batchCounter = 1;  // a redraw is due also where nothing is left to play
        ASSERT_TRUE(SchedulerStep());
        EXPECT_EQ(textAt(21, 21, 19), c.total);
    }

    // An exact cell of a lineup emptied since does not count.
    stats(1, 1) = exactCell({0.5, 0.2, 0.3});
    stats(2, 1) = exactCell({0.1, 0.1, 0.8});
    clearLineup(team1(3));
    batchCounter = 1;
    ASSERT_TRUE(SchedulerStep());
    EXPECT_EQ(textAt(21, 21, 19), " 30.0  15.0  55.0  ");
}

TEST_F(ExactCellsTest, WithoutExactCellsEveryPairingIsSimulated) {
    for (int n = 0; n < 8; ++n) ASSERT_TRUE(SchedulerStep());
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(stats(i, j).games, 20) << i << j;
            EXPECT_EQ(method(i, j), PairingMethod::Undecided) << i << j;
        }
}

// Stopping with computations queued and running cancels them and joins
// the workers at once; a cell left in flight is simulated from then on.
TEST_F(ExactCellsTest, StoppingCancelsAndJoins) {
    Gate gate;
    SetCellComputation(gate.computation());
    StartExactCells(2);
    ASSERT_TRUE(SchedulerStep());
    gate.awaitInside(2);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.release();
    });
    StopExactCells();
    opener.join();
    EXPECT_FALSE(ExactCellsOn());
    for (const Gate::Seen& s : gate.seen) EXPECT_TRUE(s.cancelled) << s.i << s.j;
    EXPECT_EQ(gate.seen.size(), 2u) << "the queued ones never began";
    const int32 games = stats(1, 1).games;
    ASSERT_TRUE(SchedulerStep());
    int32 played = 0;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) played += stats(i, j).games;
    EXPECT_GT(played, games);
}

}  // namespace
}  // namespace kb
