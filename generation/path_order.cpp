#include "generation/path_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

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
    std::size_t start = 0;
};

// What the ordering moves: a path on its own, or every path of one group in the order given.
struct Unit {
    std::vector<std::size_t> members;
    bool grouped = false;  // the paths of a group, each run as given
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

class Ordering {
  public:
    Ordering(const std::vector<PathEnds>& paths, PlanePoint origin)
        : paths_(paths), origin_(origin) {
        BuildUnits();
    }

    std::vector<PathVisit> Run() {
        NearestNeighbour();
        // Each round only ever shortens the moves, so it ends; the caps bound the time taken on
        // inputs where tiny gains keep coming, and on thousands of paths.
        for (int round = 0; round < 64 && work_ < kWork; ++round) {
            const bool reversedSome = TwoOpt();
            const bool movedSome = MoveUnits();
            const bool turnedSome = ChooseStarts();
            if (!reversedSome && !movedSome && !turnedSome) break;
        }
        return Visits();
    }

  private:
    void BuildUnits() {
        std::size_t choices = 0;
        for (const PathEnds& path : paths_) choices += 2 + path.starts.size();
        choices_.reserve(choices);
        units_.reserve(paths_.size());
        std::map<int, std::size_t> groupUnit;
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            const int group = paths_[i].group;
            if (group > 0) {
                const auto [found, added] = groupUnit.try_emplace(group, units_.size());
                if (!added) {
                    units_[found->second].members.push_back(i);
                    continue;
                }
            }
            Unit& unit = units_.emplace_back();
            unit.members.push_back(i);
            unit.grouped = group > 0;
        }
        for (Unit& unit : units_) {
            unit.firstChoice = choices_.size();
            const PathEnds& first = paths_[unit.members.front()];
            if (unit.grouped) {
                const PathEnds& last = paths_[unit.members.back()];
                choices_.push_back({EndsOf(first, {}).entry, EndsOf(last, {}).exit});
            } else if (first.turn == PathTurn::Reversible) {
                choices_.push_back({first.start, first.end});
                choices_.push_back({first.end, first.start, true});
                unit.reversible = unit.backward = true;
            } else if (first.turn == PathTurn::AnyStart && !first.starts.empty()) {
                for (std::size_t k = 0; k < first.starts.size(); ++k)
                    choices_.push_back({first.starts[k], first.starts[k], false, k});
                unit.reversible = true;  // it ends where it starts
            } else {
                const VisitEnds ends = EndsOf(first, {});
                choices_.push_back({ends.entry, ends.exit});
            }
            unit.choiceCount = choices_.size() - unit.firstChoice;
            unit.low = unit.high = choices_[unit.firstChoice].entry;
            for (std::size_t c = unit.firstChoice; c < choices_.size(); ++c) {
                for (const PlanePoint& p : {choices_[c].entry, choices_[c].exit}) {
                    unit.low.x = std::min(unit.low.x, p.x);
                    unit.low.y = std::min(unit.low.y, p.y);
                    unit.high.x = std::max(unit.high.x, p.x);
                    unit.high.y = std::max(unit.high.y, p.y);
                }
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
            // Search the unit whose box is nearest first, then only units whose box is nearer
            // than the best entry found so far.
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
            tour_.push_back(step);
            at = choices_[step.choice].exit;
            // Keep the remaining units in their given order, so that ties go to the earlier.
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(chosen));
        }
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
            const PlanePoint before = ExitBefore(i);
            const bool last = i + 1 == n;
            const double saved =
                Distance(before, Entry(i)) +
                (last ? 0.0 : Distance(Exit(i), Entry(i + 1)) - Distance(before, Entry(i + 1)));
            std::size_t bestPlace = n + 1;
            std::size_t bestChoice = 0;
            double bestCost = saved - kGain;
            // Place p puts the unit between the units now at p - 1 and p.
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
            if (bestPlace > n) continue;
            const Step moved{unit, bestChoice};
            tour_.erase(tour_.begin() + static_cast<std::ptrdiff_t>(i));
            const std::size_t at = bestPlace > i ? bestPlace - 1 : bestPlace;
            tour_.insert(tour_.begin() + static_cast<std::ptrdiff_t>(at), moved);
            improved = true;
        }
        return improved;
    }

    // Picks for each unit the choice that makes the moves to it and from it shortest.
    bool ChooseStarts() {
        constexpr double kGain = 1e-9;
        bool improved = false;
        const std::size_t n = tour_.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Unit& unit = units_[tour_[k].unit];
            if (unit.choiceCount < 2) continue;
            const PlanePoint before = ExitBefore(k);
            auto cost = [&](std::size_t c) {
                return Distance(before, choices_[c].entry) +
                       (k + 1 == n ? 0.0 : Distance(choices_[c].exit, Entry(k + 1)));
            };
            std::size_t best = tour_[k].choice;
            double bestCost = cost(best);
            for (std::size_t c = unit.firstChoice; c < unit.firstChoice + unit.choiceCount; ++c) {
                const double d = cost(c);
                if (d < bestCost - kGain) {
                    bestCost = d;
                    best = c;
                }
            }
            if (best != tour_[k].choice) {
                tour_[k].choice = best;
                improved = true;
            }
        }
        return improved;
    }

    std::vector<PathVisit> Visits() const {
        std::vector<PathVisit> visits;
        visits.reserve(paths_.size());
        for (const Step& step : tour_) {
            const Unit& unit = units_[step.unit];
            const Choice& choice = choices_[step.choice];
            if (unit.grouped) {
                for (std::size_t member : unit.members) visits.push_back({member});
            } else {
                visits.push_back({unit.members.front(), choice.reversed, choice.start});
            }
        }
        return visits;
    }

    const std::vector<PathEnds>& paths_;
    PlanePoint origin_;
    std::vector<Unit> units_;
    std::vector<Choice> choices_;
    std::vector<Step> tour_;
    // Candidate moves looked at by the improvement passes, against a cap that keeps the
    // ordering of thousands of paths within a fraction of a second, and deterministic.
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
