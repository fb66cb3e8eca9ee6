#include "generation/paths/path_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

namespace scrivafresa {
namespace {

double Distance(PlanePoint a, PlanePoint b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

struct VisitEnds {
    PlanePoint entry;
    PlanePoint exit;
};

VisitEnds EndsOf(const PathEnds& path, const PathVisit& visit) {
    switch (path.turn) {
        case PathTurn::AnyStart: {
            const PlanePoint at =
                visit.start < path.starts.size() ? path.starts[visit.start] : path.start;
            return {at, at};
        }
        case PathTurn::Reversible:
            return visit.reversed ? VisitEnds{path.end, path.start}
                                  : VisitEnds{path.start, path.end};
        case PathTurn::AsGiven:
            break;
    }
    return {path.start, path.end};
}

// One way of running a unit: where the tool enters and leaves it, and how its path is turned.
struct Choice {
    PlanePoint entry;
    PlanePoint exit;
    bool reversed = false;
    // 32 bits keep a choice at 40 bytes, and a million paths' choices in a fifth less memory
    // to fault in; no path has 2³² starts (their points alone would take 64 GiB).
    std::uint32_t start = 0;
};

// What the ordering moves: a path on its own, or every path of one group in the order given.
struct Unit {
    std::size_t path = 0;  // its path, or a group's first path
    // The paths of a group, each run as given, in groupMembers; a path on its own needs no list.
    bool grouped = false;
    std::size_t members = 0;
    std::size_t firstChoice = 0;
    std::size_t choiceCount = 0;
    bool reversible = false;  // running it backwards cuts the same segments
    bool backward = false;    // choice firstChoice + 1 runs it backwards
    PlanePoint low, high;     // box around its entries and exits, for pruning searches
};

struct Step {
    std::size_t unit = 0;
    std::size_t choice = 0;
};

// The units not yet run, in a tree of their boxes split in halves along the longer side, for
// nearest-entry searches that look only at the units near the tool.
class UnitTree {
  public:
    UnitTree(const std::vector<Unit>& units, const std::vector<Choice>& choices)
        : choices_(choices), slots_(units.size()), removed_(units.size()) {
        if (units.empty()) return;
        const std::vector<std::pair<std::uint64_t, std::size_t>> curve = AlongCurve(units);
        for (std::size_t k = 0; k < curve.size(); ++k) {
            const Unit& unit = units[curve[k].second];
            slots_[k] = {unit.low, unit.high, curve[k].second, unit.firstChoice, unit.choiceCount};
        }
        nodes_.reserve(2 * units.size() / kLeaf + 2);
        leafOf_.resize(units.size());
        Build(0, slots_.size(), kNone);
    }

    // The entry nearest to `from` among the remaining units, the first found of equally near
    // ones; `visited` counts the nodes and units looked at. The search starts in the leaf of
    // `near` (the unit just run, whose exit `from` is) and widens until no unit further out
    // can be nearer.
    Step Nearest(PlanePoint from, std::optional<std::size_t> near, std::size_t& visited) const {
        Found found;
        std::size_t node = near ? leafOf_[*near] : 0;
        Search(node, from, found, visited);
        while (node != 0 && !HoldsCircle(nodes_[node], from, found.squared)) {
            const Node& parent = nodes_[nodes_[node].parent];
            const std::size_t sibling = parent.low == node ? parent.high : parent.low;
            if (nodes_[sibling].remaining > 0 &&
                SquaredBoxDistance(nodes_[sibling].min, nodes_[sibling].max, from) < found.squared)
                Search(sibling, from, found, visited);
            node = nodes_[node].parent;
        }
        return found.step;
    }

    void Remove(std::size_t unit) {
        // A node counts the units left in a leaf, or its children that still hold some: only
        // a node that empties tells its parent.
        std::size_t node = leafOf_[unit];
        while (node != kNone && --nodes_[node].remaining == 0) node = nodes_[node].parent;
        removed_[unit] = true;
    }

  private:
    static constexpr std::size_t kLeaf = 8;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Slot {
        PlanePoint low, high;
        std::size_t unit = 0;
        std::size_t firstChoice = 0;
        std::size_t choiceCount = 0;
    };

    struct Node {
        std::size_t begin = 0, end = 0;  // its units in slots_
        std::size_t low = kNone, high = kNone, parent = kNone;
        std::size_t remaining = 0;  // units in a leaf, children holding some in a node
        PlanePoint min, max;
    };

    struct Found {
        double squared = std::numeric_limits<double>::infinity();
        Step step;
    };

    // The units along a Z-order curve through their boxes' centres, as (key, unit): each half of
    // a stretch of the curve is a compact part of the plane, so halving stretches makes the tree.
    static std::vector<std::pair<std::uint64_t, std::size_t>> AlongCurve(
        const std::vector<Unit>& units) {
        PlanePoint min = units.front().low, max = units.front().high;
        for (const Unit& unit : units) {
            min = {std::min(min.x, unit.low.x), std::min(min.y, unit.low.y)};
            max = {std::max(max.x, unit.high.x), std::max(max.y, unit.high.y)};
        }
        constexpr double kCells = 1 << 21;
        const double toCellX = max.x > min.x ? (kCells - 1) / (max.x - min.x) : 0;
        const double toCellY = max.y > min.y ? (kCells - 1) / (max.y - min.y) : 0;
        std::vector<std::pair<std::uint64_t, std::size_t>> curve(units.size());
        for (std::size_t u = 0; u < units.size(); ++u) {
            const Unit& unit = units[u];
            // Not-a-number or far-out coordinates land in some cell: only the search's speed,
            // never its answer, depends on where.
            const auto cell = [](double at) {
                return at >= 0 && at < kCells ? static_cast<std::uint64_t>(at) : 0;
            };
            curve[u] = {Interleaved(cell(((unit.low.x + unit.high.x) / 2 - min.x) * toCellX),
                                    cell(((unit.low.y + unit.high.y) / 2 - min.y) * toCellY)),
                        u};
        }
        std::sort(curve.begin(), curve.end());
        return curve;
    }

    // The bits of x and y taken in turn, y's first.
    static std::uint64_t Interleaved(std::uint64_t x, std::uint64_t y) {
        return Spread(y) << 1 | Spread(x);
    }

    // The 21 low bits of `v`, each moved to twice its place (bit k to bit 2k), by halving
    // shifts instead of one bit at a time: this runs once for each of a million units.
    static std::uint64_t Spread(std::uint64_t v) {
        v &= 0x1F'FFFF;
        v = (v | v << 16) & 0x0000'FFFF'0000'FFFF;
        v = (v | v << 8) & 0x00FF'00FF'00FF'00FF;
        v = (v | v << 4) & 0x0F0F'0F0F'0F0F'0F0F;
        v = (v | v << 2) & 0x3333'3333'3333'3333;
        v = (v | v << 1) & 0x5555'5555'5555'5555;
        return v;
    }

    std::size_t Build(std::size_t begin, std::size_t end, std::size_t parent) {
        const std::size_t index = nodes_.size();
        nodes_.push_back({begin, end, kNone, kNone, parent, end - begin, {}, {}});
        if (end - begin <= kLeaf) {
            PlanePoint min = slots_[begin].low, max = slots_[begin].high;
            for (std::size_t k = begin; k < end; ++k) {
                const Slot& slot = slots_[k];
                min = {std::min(min.x, slot.low.x), std::min(min.y, slot.low.y)};
                max = {std::max(max.x, slot.high.x), std::max(max.y, slot.high.y)};
                leafOf_[slot.unit] = index;
            }
            nodes_[index].min = min;
            nodes_[index].max = max;
            return index;
        }
        const std::size_t middle = begin + (end - begin) / 2;
        const std::size_t low = Build(begin, middle, index);
        const std::size_t high = Build(middle, end, index);
        Node& node = nodes_[index];
        node.low = low;
        node.high = high;
        node.remaining = 2;
        node.min = {std::min(nodes_[low].min.x, nodes_[high].min.x),
                    std::min(nodes_[low].min.y, nodes_[high].min.y)};
        node.max = {std::max(nodes_[low].max.x, nodes_[high].max.x),
                    std::max(nodes_[low].max.y, nodes_[high].max.y)};
        return index;
    }

    // Whether every point nearer to `p` than the root of `squared` lies in the node's box.
    static bool HoldsCircle(const Node& node, PlanePoint p, double squared) {
        const double dx = std::min(p.x - node.min.x, node.max.x - p.x);
        const double dy = std::min(p.y - node.min.y, node.max.y - p.y);
        return dx >= 0 && dy >= 0 && dx * dx >= squared && dy * dy >= squared;
    }

    static double SquaredBoxDistance(PlanePoint min, PlanePoint max, PlanePoint p) {
        const double dx = std::max({min.x - p.x, 0.0, p.x - max.x});
        const double dy = std::max({min.y - p.y, 0.0, p.y - max.y});
        return dx * dx + dy * dy;
    }

    void Search(std::size_t index, PlanePoint from, Found& found, std::size_t& visited) const {
        const Node& node = nodes_[index];
        ++visited;
        if (node.low == kNone) {
            for (std::size_t k = node.begin; k < node.end; ++k) {
                const Slot& slot = slots_[k];
                if (removed_[slot.unit] ||
                    SquaredBoxDistance(slot.low, slot.high, from) >= found.squared)
                    continue;
                ++visited;
                for (std::size_t c = slot.firstChoice; c < slot.firstChoice + slot.choiceCount;
                     ++c) {
                    const double dx = from.x - choices_[c].entry.x;
                    const double dy = from.y - choices_[c].entry.y;
                    const double d = dx * dx + dy * dy;
                    if (d < found.squared) found = {d, {slot.unit, c}};
                }
            }
            return;
        }
        const Node& low = nodes_[node.low];
        const Node& high = nodes_[node.high];
        const double toLow =
            low.remaining > 0 ? SquaredBoxDistance(low.min, low.max, from) : found.squared;
        const double toHigh =
            high.remaining > 0 ? SquaredBoxDistance(high.min, high.max, from) : found.squared;
        const bool lowFirst = toLow <= toHigh;
        if ((lowFirst ? toLow : toHigh) < found.squared)
            Search(lowFirst ? node.low : node.high, from, found, visited);
        if ((lowFirst ? toHigh : toLow) < found.squared)
            Search(lowFirst ? node.high : node.low, from, found, visited);
    }

    const std::vector<Choice>& choices_;
    std::vector<Slot> slots_;          // the units' boxes, grouped by node
    std::vector<std::size_t> leafOf_;  // the leaf holding each unit
    std::vector<Node> nodes_;
    std::vector<bool> removed_;
};

class Ordering {
  public:
    Ordering(const std::vector<PathEnds>& paths, PlanePoint origin)
        : paths_(paths), origin_(origin) {
        BuildUnits();
    }

    std::vector<PathVisit> Run() {
        const double n = static_cast<double>(units_.size());
        if (n * n / 2 > static_cast<double>(kWork)) {
            // Looking at every remaining unit for each step would cost units² / 2, and so would
            // one round of the improvement passes: past the work cap, the units are found
            // through a tree of their boxes, under the cap, and their starts are chosen afresh
            // once.
            NearestNeighbourByTree();
            ChooseStarts();
        } else {
            NearestNeighbour();
            Improve();
        }
        return Visits();
    }

  private:
    void BuildUnits() {
        std::size_t choices = 0;
        for (const PathEnds& path : paths_) choices += 2 + path.starts.size();
        choices_.reserve(choices);
        GatherUnits();
        for (Unit& unit : units_) {
            AddChoices(unit);
            FitBox(unit);
        }
    }

    // A unit for each path on its own and for each group, in the order of their first paths.
    void GatherUnits() {
        units_.reserve(paths_.size());
        std::map<int, std::size_t> groupUnit;
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            const int group = paths_[i].group;
            if (group > 0) {
                const auto [found, added] = groupUnit.try_emplace(group, units_.size());
                if (!added) {
                    groupMembers_[units_[found->second].members].push_back(i);
                    continue;
                }
            }
            Unit& unit = units_.emplace_back();
            unit.path = i;
            unit.grouped = group > 0;
            if (unit.grouped) {
                unit.members = groupMembers_.size();
                groupMembers_.push_back({i});
            }
        }
    }

    // The ways of running the unit: a group as given, an open path either way, a closed path
    // from each of its starts.
    void AddChoices(Unit& unit) {
        unit.firstChoice = choices_.size();
        const PathEnds& first = paths_[unit.path];
        if (unit.grouped) {
            const PathEnds& last = paths_[groupMembers_[unit.members].back()];
            choices_.push_back({EndsOf(first, {}).entry, EndsOf(last, {}).exit});
        } else if (first.turn == PathTurn::Reversible) {
            choices_.push_back({first.start, first.end});
            choices_.push_back({first.end, first.start, true});
            unit.reversible = unit.backward = true;
        } else if (first.turn == PathTurn::AnyStart && !first.starts.empty()) {
            for (std::size_t k = 0; k < first.starts.size(); ++k)
                choices_.push_back(
                    {first.starts[k], first.starts[k], false, static_cast<std::uint32_t>(k)});
            unit.reversible = true;  // it ends where it starts
        } else {
            const VisitEnds ends = EndsOf(first, {});
            choices_.push_back({ends.entry, ends.exit});
        }
        unit.choiceCount = choices_.size() - unit.firstChoice;
    }

    // The box around the unit's entries and exits.
    void FitBox(Unit& unit) const {
        unit.low = unit.high = choices_[unit.firstChoice].entry;
        for (std::size_t c = unit.firstChoice; c < unit.firstChoice + unit.choiceCount; ++c) {
            for (const PlanePoint& p : {choices_[c].entry, choices_[c].exit}) {
                unit.low.x = std::min(unit.low.x, p.x);
                unit.low.y = std::min(unit.low.y, p.y);
                unit.high.x = std::max(unit.high.x, p.x);
                unit.high.y = std::max(unit.high.y, p.y);
            }
        }
    }

    static double BoxDistance(const Unit& unit, PlanePoint p) {
        const double dx = std::max({unit.low.x - p.x, 0.0, p.x - unit.high.x});
        const double dy = std::max({unit.low.y - p.y, 0.0, p.y - unit.high.y});
        return std::sqrt(dx * dx + dy * dy);
    }

    // The entry of `unit` nearest to `from`, if nearer than `best`.
    void Nearest(std::size_t unit, PlanePoint from, double& best, Step& step) const {
        const Unit& u = units_[unit];
        for (std::size_t c = u.firstChoice; c < u.firstChoice + u.choiceCount; ++c) {
            const double d = Distance(from, choices_[c].entry);
            if (d < best) {
                best = d;
                step = {unit, c};
            }
        }
    }

    void NearestNeighbour() {
        std::vector<std::size_t> remaining(units_.size());
        for (std::size_t u = 0; u < remaining.size(); ++u) remaining[u] = u;
        std::vector<double> bound(units_.size());
        PlanePoint at = origin_;
        tour_.reserve(units_.size());
        while (!remaining.empty()) {
            const auto [chosen, step] = NearestRemaining(remaining, at, bound);
            tour_.push_back(step);
            at = choices_[step.choice].exit;
            // Keep the remaining units in their given order, so that ties go to the earlier.
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(chosen));
        }
    }

    // The remaining unit with the entry nearest to `at` (its place in `remaining`, and the
    // step to it): the unit whose box is nearest is searched first, then only units whose box
    // is nearer than the best entry found so far. `bound` is room for a distance per unit.
    std::pair<std::size_t, Step> NearestRemaining(const std::vector<std::size_t>& remaining,
                                                  PlanePoint at, std::vector<double>& bound) const {
        std::size_t closest = 0;
        for (std::size_t k = 0; k < remaining.size(); ++k) {
            bound[k] = BoxDistance(units_[remaining[k]], at);
            if (bound[k] < bound[closest]) closest = k;
        }
        double best = std::numeric_limits<double>::infinity();
        Step step{remaining[closest], units_[remaining[closest]].firstChoice};
        Nearest(remaining[closest], at, best, step);
        std::size_t chosen = closest;
        for (std::size_t k = 0; k < remaining.size(); ++k) {
            if (k == closest || bound[k] >= best) continue;
            const double before = best;
            Nearest(remaining[k], at, best, step);
            if (best < before) chosen = k;
        }
        return {chosen, step};
    }

    // Rounds of the improvement passes on the tour. Each round only ever shortens the moves, so
    // it ends; the caps bound the time taken on inputs where tiny gains keep coming, and on
    // thousands of paths.
    void Improve() {
        for (int round = 0; round < 64 && work_ < kWork; ++round) {
            const bool reversedSome = TwoOpt();
            const bool movedSome = MoveUnits();
            const bool turnedSome = ChooseStarts();
            if (!reversedSome && !movedSome && !turnedSome) break;
        }
    }

    // The search of each step counts against the work cap; once it is spent, the remaining
    // units follow in their given order.
    void NearestNeighbourByTree() {
        UnitTree tree(units_, choices_);
        PlanePoint at = origin_;
        tour_.reserve(units_.size());
        std::vector<bool> visited(units_.size());
        while (tour_.size() < units_.size() && work_ < kWork) {
            const Step step = tree.Nearest(
                at, tour_.empty() ? std::nullopt : std::optional(tour_.back().unit), work_);
            tour_.push_back(step);
            tree.Remove(step.unit);
            visited[step.unit] = true;
            at = choices_[step.choice].exit;
        }
        for (std::size_t u = 0; u < units_.size(); ++u)
            if (!visited[u]) tour_.push_back({u, units_[u].firstChoice});
    }

    PlanePoint Entry(std::size_t k) const { return choices_[tour_[k].choice].entry; }
    PlanePoint Exit(std::size_t k) const { return choices_[tour_[k].choice].exit; }
    PlanePoint ExitBefore(std::size_t k) const { return k == 0 ? origin_ : Exit(k - 1); }

    // The same unit run the other way round.
    std::size_t Reversed(const Step& step) const {
        const Unit& unit = units_[step.unit];
        if (!unit.backward) return step.choice;
        return unit.firstChoice + (step.choice == unit.firstChoice ? 1 : 0);
    }

    // Runs the units at positions i..j backwards wherever that shortens the moves.
    bool TwoOpt() {
        constexpr double kGain = 1e-9;
        bool improved = false;
        const std::size_t n = tour_.size();
        for (std::size_t i = 0; i < n && work_ < kWork; ++i) {
            work_ += n - i;
            if (!units_[tour_[i].unit].reversible) continue;
            const PlanePoint before = ExitBefore(i);
            for (std::size_t j = i; j < n && units_[tour_[j].unit].reversible; ++j) {
                const bool last = j + 1 == n;
                const double now =
                    Distance(before, Entry(i)) + (last ? 0.0 : Distance(Exit(j), Entry(j + 1)));
                const double then =
                    Distance(before, Exit(j)) + (last ? 0.0 : Distance(Entry(i), Entry(j + 1)));
                if (then < now - kGain) {
                    std::reverse(tour_.begin() + static_cast<std::ptrdiff_t>(i),
                                 tour_.begin() + static_cast<std::ptrdiff_t>(j + 1));
                    for (std::size_t k = i; k <= j; ++k) tour_[k].choice = Reversed(tour_[k]);
                    improved = true;
                }
            }
        }
        return improved;
    }

    // The choice of `unit` that makes the moves from `from` to it and on to `to` (if any)
    // shortest, with their length.
    std::pair<std::size_t, double> BestChoice(std::size_t unit, PlanePoint from,
                                              const PlanePoint* to) const {
        const Unit& u = units_[unit];
        std::size_t best = u.firstChoice;
        double bestCost = std::numeric_limits<double>::infinity();
        for (std::size_t c = u.firstChoice; c < u.firstChoice + u.choiceCount; ++c) {
            const double d =
                Distance(from, choices_[c].entry) + (to ? Distance(choices_[c].exit, *to) : 0.0);
            if (d < bestCost) {
                bestCost = d;
                best = c;
            }
        }
        return {best, bestCost};
    }

    // Moves single units to where they cost less (Or-opt), each at its best choice there.
    bool MoveUnits() {
        constexpr double kGain = 1e-9;
        bool improved = false;
        const std::size_t n = tour_.size();
        for (std::size_t i = 0; i < n && work_ < kWork; ++i) {
            work_ += n;
            const std::size_t unit = tour_[i].unit;
            const auto [bestPlace, bestChoice] = CheaperPlace(i, SavedByTakingOut(i) - kGain);
            if (bestPlace > n) continue;
            const Step moved{unit, bestChoice};
            tour_.erase(tour_.begin() + static_cast<std::ptrdiff_t>(i));
            const std::size_t at = bestPlace > i ? bestPlace - 1 : bestPlace;
            tour_.insert(tour_.begin() + static_cast<std::ptrdiff_t>(at), moved);
            improved = true;
        }
        return improved;
    }

    // How much shorter the moves get when the unit at position `i` is taken out of the tour.
    double SavedByTakingOut(std::size_t i) const {
        const PlanePoint before = ExitBefore(i);
        const bool last = i + 1 == tour_.size();
        return Distance(before, Entry(i)) +
               (last ? 0.0 : Distance(Exit(i), Entry(i + 1)) - Distance(before, Entry(i + 1)));
    }

    // The place (and choice there) where the unit at position `i` adds less than `limit` to
    // the moves, the least of such; a place past the tour's end when there is none. Place p
    // puts the unit between the units now at p - 1 and p.
    std::pair<std::size_t, std::size_t> CheaperPlace(std::size_t i, double limit) const {
        const std::size_t n = tour_.size();
        const std::size_t unit = tour_[i].unit;
        std::size_t bestPlace = n + 1;
        std::size_t bestChoice = 0;
        double bestCost = limit;
        for (std::size_t p = 0; p <= n; ++p) {
            if (p == i || p == i + 1) continue;
            const PlanePoint from = ExitBefore(p);
            const PlanePoint* to = p < n ? &choices_[tour_[p].choice].entry : nullptr;
            const double kept = to ? Distance(from, *to) : 0.0;
            const double bound = BoxDistance(units_[unit], from) +
                                 (to ? BoxDistance(units_[unit], *to) : 0.0) - kept;
            if (bound >= bestCost) continue;
            const auto [choice, cost] = BestChoice(unit, from, to);
            if (cost - kept < bestCost) {
                bestCost = cost - kept;
                bestPlace = p;
                bestChoice = choice;
            }
        }
        return {bestPlace, bestChoice};
    }

    // Picks for each unit the choice that makes the moves to it and from it shortest.
    bool ChooseStarts() {
        constexpr double kGain = 1e-9;
        bool improved = false;
        const std::size_t n = tour_.size();
        for (std::size_t k = 0; k < n; ++k) {
            if (units_[tour_[k].unit].choiceCount < 2) continue;
            const std::size_t best = BestStartAt(k, kGain);
            if (best != tour_[k].choice) {
                tour_[k].choice = best;
                improved = true;
            }
        }
        return improved;
    }

    // The choice of the unit at position `k` that makes the moves to it and from it shortest,
    // by more than `gain` than its present one.
    std::size_t BestStartAt(std::size_t k, double gain) const {
        const Unit& unit = units_[tour_[k].unit];
        const PlanePoint before = ExitBefore(k);
        const bool last = k + 1 == tour_.size();
        auto cost = [&](std::size_t c) {
            return Distance(before, choices_[c].entry) +
                   (last ? 0.0 : Distance(choices_[c].exit, Entry(k + 1)));
        };
        std::size_t best = tour_[k].choice;
        double bestCost = cost(best);
        for (std::size_t c = unit.firstChoice; c < unit.firstChoice + unit.choiceCount; ++c) {
            const double d = cost(c);
            if (d < bestCost - gain) {
                bestCost = d;
                best = c;
            }
        }
        return best;
    }

    std::vector<PathVisit> Visits() const {
        std::vector<PathVisit> visits;
        visits.reserve(paths_.size());
        for (const Step& step : tour_) {
            const Unit& unit = units_[step.unit];
            const Choice& choice = choices_[step.choice];
            if (unit.grouped) {
                for (std::size_t member : groupMembers_[unit.members]) visits.push_back({member});
            } else {
                visits.push_back({unit.path, choice.reversed, choice.start});
            }
        }
        return visits;
    }

    const std::vector<PathEnds>& paths_;
    PlanePoint origin_;
    std::vector<Unit> units_;
    std::vector<std::vector<std::size_t>> groupMembers_;
    std::vector<Choice> choices_;
    std::vector<Step> tour_;
    // Candidate moves looked at by the improvement passes (or, past units² / 2 of them, the
    // tree's nodes and units looked at by the nearest-neighbour searches), against a cap that
    // keeps the ordering of a million paths within a second, and deterministic.
    static constexpr std::size_t kWork = 30'000'000;
    std::size_t work_ = 0;
};

}  // namespace

std::vector<PathVisit> GivenOrder(std::size_t paths) {
    std::vector<PathVisit> order(paths);
    for (std::size_t i = 0; i < paths; ++i) order[i].path = i;
    return order;
}

std::vector<PathVisit> OrderForShortMoves(const std::vector<PathEnds>& paths, PlanePoint origin) {
    std::vector<PathVisit> given = GivenOrder(paths.size());
    std::vector<PathVisit> found = Ordering(paths, origin).Run();
    if (MovesLength(paths, found, origin) < MovesLength(paths, given, origin)) return found;
    return given;
}

double MovesLength(const std::vector<PathEnds>& paths, const std::vector<PathVisit>& order,
                   PlanePoint origin) {
    double length = 0;
    PlanePoint at = origin;
    for (const PathVisit& visit : order) {
        const VisitEnds ends = EndsOf(paths[visit.path], visit);
        length += Distance(at, ends.entry);
        at = ends.exit;
    }
    return length;
}

}  // namespace scrivafresa
