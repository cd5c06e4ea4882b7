/*
 * Reads squad text into player values and enumerates or counts the lineups a squad can form. A
 * structure says how many players stand at the sweeper place and in rows V, M and S; a node then
 * assigns the outfield players to places by index, and splitNode adds one player at a time until
 * isComplete holds. For an unfinished node, boundLineup and rowValueRange estimate what its
 * completions can reach. All of this relies on squad.outfield being in falling order, which the
 * code here expects and does not establish.
 */
#include "optimise/squad.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "sim/sim.h"

namespace kb {

namespace {

constexpr int kFieldPlaces = kMaxPlayers - 1;  // besides the goalkeeper
// Indexed like Structure: sweeper place, then rows V, M and S.
constexpr int kPlaceRoom[4] = {1, kSlotsPerRow, kSlotsPerRow, kSlotsPerRow};

int fieldCount(const Structure& s) { return s[0] + s[1] + s[2] + s[3]; }

bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == ';'; }

// One value of a squad file ("14" or "T14"); false when it is none.
bool takeSquadValue(std::string_view token, SquadFile& out) {
    const bool keeper = !token.empty() && (token[0] == 'T' || token[0] == 't');
    if (keeper) token.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    // The number must reach the token's end, so "14x" fails, as does a bare "T", which leaves no
    // digits.
    if (ec != std::errc() || end != token.data() + token.size() || v < 0 || v > 99) return false;
    (keeper ? out.keepers : out.outfield).push_back(v);
    return true;
}

}  // namespace

// Returns an empty string on success, otherwise the message. The output is cleared first; after a
// failure it still holds the values read before the bad token.
std::string ParseSquadText(const std::string& text, SquadFile& out) {
    out = {};
    std::size_t lineNo = 0, at = 0;
    while (at < text.size()) {
        // Without a final newline, find gives npos and the minimum cuts it to the text's end, so
        // the last line is still read.
        const std::size_t eol = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, eol - at);
        ++lineNo;
        at = eol + 1;
        // A '#' counts in the first column alone; further along the line it is a bad token.
        if (!line.empty() && line[0] == '#') continue;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isSeparator(line[i])) ++i;
            std::size_t j = i;
            while (j < line.size() && !isSeparator(line[j])) ++j;
            if (j > i && !takeSquadValue(line.substr(i, j - i), out))
                return "line " + std::to_string(lineNo) + ": '" + std::string(line.substr(i, j - i)) +
                       "' is not a player value 0..99 (a keeper as T14)";
            i = j;
        }
    }
    if (out.outfield.empty()) return "it names no outfield player";
    // Keepers count towards the limit too, though a file without any is accepted.
    if (static_cast<int>(out.keepers.size() + out.outfield.size()) > kMaxSquad)
        return "it names more than " + std::to_string(kMaxSquad) + " players";
    return "";
}

// Structures that field the most players come first. With ten field places and six slots per row
// the first is {1,6,3,0}: fuller M rows would leave S negative. A squad smaller than the field
// places lowers the starting total.
std::vector<Structure> squadStructures(const Squad& squad) {
    const int players = static_cast<int>(squad.outfield.size());
    const int most = std::min(kFieldPlaces, players);
    std::vector<Structure> out;
    for (int total = most; total >= 0; --total)
        for (int a = 1; a >= (squad.sweeperOptional ? 0 : 1); --a)
            for (int v = kSlotsPerRow; v >= 0; --v)
                for (int m = kSlotsPerRow; m >= 0; --m) {
                    const int s = total - a - v - m;
                    if (s >= 0 && s <= kSlotsPerRow) out.push_back({a, v, m, s});
                }
    return out;
}

bool isLargest(const Squad& squad, const Structure& s) {
    return fieldCount(s) == std::min(kFieldPlaces, static_cast<int>(squad.outfield.size()));
}

// Benched players take no place, so they leave the open counts unchanged.
Structure openPlaces(const SquadNode& n) {
    Structure open = n.counts;
    for (int i = 0; i < n.placed; ++i)
        if (n.place[static_cast<std::size_t>(i)] < kPlaceBench) --open[n.place[static_cast<std::size_t>(i)]];
    return open;
}

// Outfield players not yet assigned at this point count as benched, so a node can be complete
// before it has gone through the whole squad.
bool isComplete(const SquadNode& n) { return fieldCount(openPlaces(n)) == 0; }

Lineup squadLineup(const Lineup& base, int keeper, const HardnessFigures& h, int sweeper,
                   const std::array<std::vector<int>, 3>& rows) {
    Lineup l = base;
    l.hardness.total = 0;
    for (int r = 1; r <= 5; ++r) {
        l.hardness[r] = static_cast<int16>(h[static_cast<std::size_t>(r - 1)]);
        l.hardness.total = static_cast<int16>(l.hardness.total + l.hardness[r]);
    }
    l.goalkeeper = static_cast<int16>(keeper);
    l.sweeper = static_cast<int16>(sweeper);
    for (int r = 0; r < 3; ++r)
        for (int slot = 0; slot < kSlotsPerRow; ++slot) {
            const auto& row = rows[static_cast<std::size_t>(r)];
            l.fieldPlayers[r][slot] = static_cast<int16>(slot < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(slot)] : -1);
        }
    // Comes last: until then the copy carries the base's row values, which belong to other players
    // and hardness.
    recomputeRowValues(l);
    return l;
}

// For a complete node this is the lineup itself. Otherwise each row takes the best unassigned
// players independently, so one player may appear in several rows: with 15, 12, 9 unassigned and
// one place open in V and M, both get 15. No completion has a higher figure in any place.
Lineup boundLineup(const Squad& squad, const SquadNode& n) {
    std::array<std::vector<int>, 4> places;
    for (int i = 0; i < n.placed; ++i) {
        const int p = n.place[static_cast<std::size_t>(i)];
        if (p < kPlaceBench) places[static_cast<std::size_t>(p)].push_back(squad.outfield[static_cast<std::size_t>(i)]);
    }
    const Structure open = openPlaces(n);
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < open[static_cast<std::size_t>(p)]; ++k)
            places[static_cast<std::size_t>(p)].push_back(squad.outfield[static_cast<std::size_t>(n.placed + k)]);
    const int sweeper = places[0].empty() ? -1 : places[0][0];
    return squadLineup(squad.base, squad.keepers[n.keeper], squad.hardness[n.hardness], sweeper,
                       {places[1], places[2], places[3]});
}

// An empty result does not mean the node is complete: it may be a dead end with places still open,
// which completions passes over silently.
std::vector<SquadNode> splitNode(const Squad& squad, const SquadNode& n) {
    std::vector<SquadNode> out;
    const int next = n.placed;
    const int players = static_cast<int>(squad.outfield.size());
    if (next >= players) return out;
    const Structure open = openPlaces(n);
    const int stillOpen = fieldCount(open);
    int from = 0;
    // Equal players must take places in rising order, or swapping them would give the same lineup
    // twice. With two 10s and one place each in V and M, V then M survives; M first leaves the
    // second 10 nowhere to go.
    if (next > 0 && squad.outfield[static_cast<std::size_t>(next)] == squad.outfield[static_cast<std::size_t>(next - 1)])
        from = n.place[static_cast<std::size_t>(next - 1)];
    for (int p = from; p <= kPlaceBench; ++p) {
        if (p < kPlaceBench && open[static_cast<std::size_t>(p)] == 0) continue;
        if (p == kPlaceBench && players - next - 1 < stillOpen) continue;  // too few left for the open places
        SquadNode c = n;
        c.place[static_cast<std::size_t>(next)] = static_cast<std::uint8_t>(p);
        c.placed = static_cast<std::uint8_t>(next + 1);
        out.push_back(c);
    }
    return out;
}

// Each row is bounded on its own, so the four maxima may use the same player. With 12, 9, 7, 5
// unassigned and two places open in V, V gains at most 21 and at least 12.
void rowValueRange(const Squad& squad, const SquadNode& n, std::array<int, 4>& least, std::array<int, 4>& most) {
    const Structure open = openPlaces(n);
    const HardnessFigures& h = squad.hardness[n.hardness];
    // Place p is row p + 2 counting T as 1; hardness figures start at 0 for T, extra points at 1,
    // hence the different offsets.
    for (int p = 0; p < 4; ++p) least[static_cast<std::size_t>(p)] = h[static_cast<std::size_t>(p + 1)] + squad.base.extraPoints[p + 2];
    most = least;
    for (int i = 0; i < n.placed; ++i) {
        const int p = n.place[static_cast<std::size_t>(i)];
        if (p == kPlaceBench) continue;
        least[static_cast<std::size_t>(p)] += squad.outfield[static_cast<std::size_t>(i)];
        most[static_cast<std::size_t>(p)] += squad.outfield[static_cast<std::size_t>(i)];
    }
    const int players = static_cast<int>(squad.outfield.size());
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < open[static_cast<std::size_t>(p)]; ++k) {
            most[static_cast<std::size_t>(p)] += squad.outfield[static_cast<std::size_t>(n.placed + k)];
            least[static_cast<std::size_t>(p)] += squad.outfield[static_cast<std::size_t>(players - 1 - k)];
        }
}

bool structureFits(const Squad& squad, const Structure& s, const HardnessFigures& h) {
    // Without a sweeper, that row must carry no hardness.
    if (s[0] == 0) return squad.sweeperOptional && h[1] == 0;
    return true;
}

namespace {

void completions(const Squad& squad, const SquadNode& n, const std::function<void(const Lineup&)>& fn) {
    if (isComplete(n)) {
        fn(boundLineup(squad, n));
        return;
    }
    for (const SquadNode& c : splitNode(squad, n)) completions(squad, c, fn);
}

}  // namespace

// Runs through hardness, then keeper, then structure, so lineups do not arrive in row value order.
// Row bounds and balance are not checked here.
void forEachSquadLineup(const Squad& squad, const std::function<void(const Lineup&)>& fn) {
    const Lineup& b = squad.base;
    for (std::size_t h = 0; h < squad.hardness.size(); ++h) {
        if (squad.fixedPlayers) {
            std::array<std::vector<int>, 3> rows;
            for (int r = kRowV; r <= kRowS; ++r)
                for (int slot = 1; slot <= kSlotsPerRow && b.player(r, slot) >= 0; ++slot)
                    rows[static_cast<std::size_t>(r - kRowV)].push_back(b.player(r, slot));
            if (b.sweeper >= 0 || squad.hardness[h][1] == 0)
                fn(squadLineup(b, b.goalkeeper, squad.hardness[h], b.sweeper, rows));
            continue;
        }
        for (std::size_t k = 0; k < squad.keepers.size(); ++k)
            for (const Structure& s : squadStructures(squad)) {
                if (!structureFits(squad, s, squad.hardness[h])) continue;
                SquadNode n;
                n.hardness = static_cast<std::uint16_t>(h);
                n.keeper = static_cast<std::uint8_t>(k);
                n.counts = s;
                completions(squad, n, fn);
            }
    }
}

// Gives the number of lineups forEachSquadLineup would report, without forming them.
std::int64_t countSquadLineups(const Squad& squad) {
    if (squad.fixedPlayers) {
        std::int64_t n = 0;
        for (const HardnessFigures& h : squad.hardness) n += squad.base.sweeper >= 0 || h[1] == 0;
        return n;
    }
    // Ways per structure, group of equal players by group.
    std::map<int, int, std::greater<int>> groups;
    for (int v : squad.outfield) ++groups[v];
    std::map<Structure, std::int64_t> ways{{Structure{0, 0, 0, 0}, 1}};
    // Among equal players only the number sent to each place matters; the rest are benched. For
    // {0,1,1,0}, players 10 and 9 give two ways, while two 10s give one.
    for (const auto& [value, many] : groups) {
        std::map<Structure, std::int64_t> next;
        for (const auto& [s, w] : ways)
            for (int a = 0; a <= std::min(many, kPlaceRoom[0] - s[0]); ++a)
                for (int v = 0; v <= std::min(many - a, kPlaceRoom[1] - s[1]); ++v)
                    for (int m = 0; m <= std::min(many - a - v, kPlaceRoom[2] - s[2]); ++m)
                        for (int st = 0; st <= std::min(many - a - v - m, kPlaceRoom[3] - s[3]); ++st) {
                            const Structure t{s[0] + a, s[1] + v, s[2] + m, s[3] + st};
                            if (fieldCount(t) <= kFieldPlaces) next[t] += w;
                        }
        ways = std::move(next);
    }
    std::int64_t withSweeper = 0, without = 0;
    for (const auto& [s, w] : ways) (s[0] == 1 ? withSweeper : without) += w;
    std::int64_t hardAll = 0, hardBare = 0;  // hardness choices; those with none in the sweeper row
    for (const HardnessFigures& h : squad.hardness) {
        ++hardAll;
        if (h[1] == 0) ++hardBare;
    }
    const std::int64_t keepers = static_cast<std::int64_t>(squad.keepers.size());
    // Lineups with a sweeper combine with any hardness, those without only with choices that leave
    // the sweeper row bare. Two keepers, 100 ways with and 40 without, five hardness choices of
    // which two are bare: 2 * (500 + 80) = 1160.
    return keepers * (withSweeper * hardAll + (squad.sweeperOptional ? without * hardBare : 0));
}

}  // namespace kb
