#include "generation/paths/axis_linking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generation/paths/on_cores.h"

namespace scrivafresa {
namespace {

// The time of one straight move from rest to rest, in seconds: a trapezoid when the move is
// long enough to reach `rate`, else a triangle.
double MoveSeconds(double length, double rate, double acceleration) {
    const double speed = rate / 60;
    if (!(length > 0) || !(speed > 0) || !(acceleration > 0)) return 0;
    if (length <= speed * speed / acceleration) return 2 * std::sqrt(length / acceleration);
    return length / speed + speed / acceleration;
}

// One glyph's axis paths as a graph: the points where they meet are shared nodes.
class GlyphLinker {
  public:
    // `extremes`: the least and greatest x and y of all the paths, which a trimmed branch
    // must not take with it.
    GlyphLinker(const ToolPaths& paths, const std::vector<std::size_t>& members,
                const LinkCosts& costs, const std::array<double, 4>& extremes)
        : costs_(costs), kind_(paths[members.front()].depth), extremes_(extremes) {
        std::size_t points = 0;
        for (std::size_t m : members) points += paths[m].points.size();
        index_.reserve(points);
        nodes_.reserve(points);
        for (std::size_t m : members) AddChain(paths[m]);
        SplitAtMeetings();
        if (kind_ == PathDepth::Varying && costs_.branchTrim > 0) TrimBranches();
        entries_.resize(nodes_.size());
        for (std::size_t c = 0; c < chains_.size(); ++c) ListEntries(c);
        lengths_.reserve(chains_.size());
        for (const Chain& chain : chains_) {
            double length = 0;
            for (std::size_t k = 1; k < chain.nodes.size(); ++k)
                length += Gap(chain.nodes[k - 1], chain.nodes[k]);
            lengths_.push_back(length);
        }
        seen_.assign(chains_.size(), 0);
        grooves_.resize(nodes_.size());
        left_ = chains_.size();
        // A chain's entry by a lift is its shallowest point, wherever the tool is: found once,
        // not at each weighing of a lift against the groove.
        liftEntries_.reserve(chains_.size());
        liftPlunges_.reserve(chains_.size());
        for (const Chain& chain : chains_) {
            liftEntries_.push_back(ShallowestEntry(chain));
            liftPlunges_.push_back(PlungeSeconds(chain.nodes[liftEntries_.back()]));
        }
    }

    ToolPaths Link(const ToolPath& model) {
        ToolPaths linked;
        int at = -1;
        while (left_ > 0) {
            ToolPath& path = linked.emplace_back();
            path.depth = kind_;
            path.group = 0;
            path.character = model.character;
            const auto [chain, entry] = BestStart(at);
            at = Cut(chain, entry, path);
            while (true) {
                if (const auto next = NextAt(at, path); next.first >= 0) {
                    at = Cut(next.first, next.second, path);
                    continue;
                }
                // Along the groove to the nearest branch left, unless a lift to the best start
                // left is quicker.
                const std::vector<int>& way = GrooveTo(at);
                if (way.empty()) break;
                // Most ways are quicker than any lift and plunge at all, whatever the rapid:
                // only the others weigh the best start, which looks at every chain left.
                const double groove = GrooveSeconds(way);
                if (!(groove < LeastLiftSeconds(at)) &&
                    groove >= LiftSeconds(at, Entries(BestStart(at))))
                    break;
                for (std::size_t k = 1; k < way.size(); ++k)
                    Append(path, way[k], nodes_[way[k]].depth);
                const auto [chain2, entry2] = NextAt(way.back(), path);
                at = Cut(chain2, entry2, path);
            }
        }
        return linked;
    }

  private:
    struct Node {
        double x = 0;
        double y = 0;
        double depth = 0;  // pixels below the surface; the shallowest of the paths meeting here
    };

    struct Chain {
        std::vector<int> nodes;
        std::vector<double> depths;  // the path's own depth at each node
        bool closed = false;
        bool cut = false;
    };

    int NodeOf(const PathPoint& p) {
        const auto [it, added] = index_.try_emplace({p.x, p.y}, static_cast<int>(nodes_.size()));
        if (added) {
            nodes_.push_back({p.x, p.y, p.depth});
        } else {
            Node& node = nodes_[it->second];
            node.depth = std::min(node.depth, p.depth);
        }
        return it->second;
    }

    void AddChain(const ToolPath& path) {
        Chain& chain = chains_.emplace_back();
        chain.closed = path.closed;
        chain.nodes.reserve(path.points.size());
        chain.depths.reserve(path.points.size());
        for (const PathPoint& p : path.points) {
            chain.nodes.push_back(NodeOf(p));
            chain.depths.push_back(p.depth);
        }
    }

    // Chains that meet at a point inside one of them are split there: a branch's end in the
    // middle of a longer one (a junction it ran straight through) is where either may go on.
    void SplitAtMeetings() {
        std::vector<int> uses(nodes_.size());
        for (const Chain& chain : chains_)
            for (int node : chain.nodes) ++uses[node];
        std::vector<Chain> split;
        split.reserve(chains_.size());
        for (Chain& chain : chains_) {
            std::vector<int> nodes = std::move(chain.nodes);
            std::vector<double> depths = std::move(chain.depths);
            if (chain.closed) {
                const auto meeting =
                    std::find_if(nodes.begin(), nodes.end(), [&](int n) { return uses[n] > 1; });
                if (meeting == nodes.end()) {
                    split.push_back({std::move(nodes), std::move(depths), true});
                    continue;
                }
                const auto turn = meeting - nodes.begin();
                std::rotate(nodes.begin(), meeting, nodes.end());
                std::rotate(depths.begin(), depths.begin() + turn, depths.end());
                nodes.push_back(nodes.front());
                depths.push_back(depths.front());
            }
            std::size_t from = 0;
            for (std::size_t k = 1; k < nodes.size(); ++k) {
                if (k + 1 < nodes.size() && uses[nodes[k]] < 2) continue;
                const auto begin = static_cast<std::ptrdiff_t>(from);
                const auto end = static_cast<std::ptrdiff_t>(k + 1);
                split.push_back({{nodes.begin() + begin, nodes.begin() + end},
                                 {depths.begin() + begin, depths.begin() + end},
                                 false});
                from = k;
            }
        }
        chains_ = std::move(split);
    }

    // How far the cut at a node of `chain` reaches at the surface from its point.
    double Reach(const Chain& chain, std::size_t k) const {
        return std::max(0.0, chain.depths[k]) * costs_.bitTangent + costs_.tipHalf;
    }

    // Leaves out the branches that run from a junction out to the outline and cut nothing more
    // than branchTrim beyond the junction's own cut: most are where a curve was flattened into
    // corners, and each costs the machine a stop and a turn back. The cut at a point reaches
    // no further than the junction's, widened by the gap between them and their reaches'
    // difference; a junction keeps at least one of its chains, so it is still cut, and the
    // points that set the extents are kept.
    void TrimBranches() {
        std::vector<int> ends(nodes_.size());
        for (const Chain& chain : chains_) {
            if (chain.closed) continue;
            ++ends[chain.nodes.front()];
            ++ends[chain.nodes.back()];
        }
        std::vector<Chain> kept;
        kept.reserve(chains_.size());
        for (Chain& chain : chains_) {
            const std::size_t last = chain.nodes.size() - 1;
            const int front = chain.nodes.front(), back = chain.nodes.back();
            const bool trimmable =
                !chain.closed && front != back &&
                ((ends[front] == 1 && ends[back] > 1) || (ends[back] == 1 && ends[front] > 1)) &&
                std::none_of(chain.nodes.begin(), chain.nodes.end(),
                             [&](int n) { return AtExtreme(nodes_[n]); });
            if (trimmable) {
                const std::size_t at = ends[front] > 1 ? 0 : last;
                const Node& junction = nodes_[chain.nodes[at]];
                const double reach = Reach(chain, at);
                double beyond = 0;
                for (std::size_t k = 0; k <= last; ++k) {
                    const Node& n = nodes_[chain.nodes[k]];
                    beyond = std::max(beyond, std::hypot(n.x - junction.x, n.y - junction.y) +
                                                  Reach(chain, k) - reach);
                }
                if (beyond <= costs_.branchTrim) {
                    --ends[chain.nodes[at]];
                    --ends[chain.nodes[last - at]];
                    continue;
                }
            }
            kept.push_back(std::move(chain));
        }
        chains_ = std::move(kept);
    }

    // Whether the point sets the extents, which stay as they are.
    bool AtExtreme(const Node& n) const {
        return n.x == extremes_[0] || n.x == extremes_[1] || n.y == extremes_[2] ||
               n.y == extremes_[3];
    }

    // Where a chain may be entered: an open one at either end, a closed one at any point.
    void ListEntries(std::size_t c) {
        const Chain& chain = chains_[c];
        if (chain.closed) {
            for (std::size_t k = 0; k < chain.nodes.size(); ++k)
                entries_[chain.nodes[k]].push_back({static_cast<int>(c), k});
        } else {
            entries_[chain.nodes.front()].push_back({static_cast<int>(c), 0});
            entries_[chain.nodes.back()].push_back({static_cast<int>(c), chain.nodes.size() - 1});
        }
    }

    double DepthMm(int node) const {
        return kind_ == PathDepth::Engraving ? costs_.engravingDepth
                                             : nodes_[node].depth * costs_.mmPerPixel;
    }

    double Gap(int a, int b) const {
        return std::hypot(nodes_[a].x - nodes_[b].x, nodes_[a].y - nodes_[b].y);
    }

    // The node where the tool enters `chain` at `entry`.
    int Entries(std::pair<int, std::size_t> start) const {
        return chains_[start.first].nodes[start.second];
    }

    // Lifting at `from` (or starting, when -1), a rapid above the work and a plunge at `to`.
    double LiftSeconds(int from, int to) const {
        double seconds = PlungeSeconds(to);
        if (from >= 0) seconds = RapidSeconds(from, to, seconds + OutSeconds(from));
        return seconds;
    }

    double PlungeSeconds(int to) const {
        return MoveSeconds(costs_.travelHeight + DepthMm(to), costs_.plungeFeed,
                           costs_.liftAcceleration);
    }

    double OutSeconds(int from) const {
        return MoveSeconds(costs_.travelHeight + DepthMm(from), costs_.liftRate,
                           costs_.liftAcceleration);
    }

    // `upAndDown` (the plunge and the lift) and the rapid between.
    double RapidSeconds(int from, int to, double upAndDown) const {
        return upAndDown + MoveSeconds(Gap(from, to) * costs_.mmPerPixel, costs_.rapidRate,
                                       costs_.acceleration);
    }

    // Less than LiftSeconds from `from` to any node: a lift and a plunge to the surface, no
    // rapid, less a margin for the rounding of the sums.
    double LeastLiftSeconds(int from) const {
        const double z = costs_.liftAcceleration;
        return (MoveSeconds(costs_.travelHeight, costs_.plungeFeed, z) +
                MoveSeconds(costs_.travelHeight + DepthMm(from), costs_.liftRate, z)) *
               (1 - 1e-9);
    }

    // Where a lift enters `chain`: an open one at its shallower end, a closed one at its
    // shallowest point, the first of equals.
    std::size_t ShallowestEntry(const Chain& chain) const {
        const std::size_t last = chain.nodes.size() - 1;
        std::size_t entry = 0;
        if (chain.closed) {
            for (std::size_t k = 1; k <= last; ++k)
                if (DepthMm(chain.nodes[k]) < DepthMm(chain.nodes[entry])) entry = k;
        } else if (DepthMm(chain.nodes[last]) < DepthMm(chain.nodes[0])) {
            entry = last;
        }
        return entry;
    }

    // The chain left to cut whose entry takes least time to reach from `at` by a lift (from the
    // glyph's first point when -1): so the shallowest end, unless a deeper one is much nearer.
    std::pair<int, std::size_t> BestStart(int at) const {
        std::pair<int, std::size_t> best{-1, 0};
        double bestSeconds = std::numeric_limits<double>::infinity();
        const double out = at >= 0 ? OutSeconds(at) : 0;
        for (std::size_t c = 0; c < chains_.size(); ++c) {
            const Chain& chain = chains_[c];
            if (chain.cut) continue;
            const std::size_t entry = liftEntries_[c];
            const int node = chain.nodes[entry];
            double seconds = 0;
            if (at >= 0) {
                // The rapid only adds: a chain whose plunge and lift alone take no less than
                // the best is passed by without weighing its gap.
                const double upAndDown = liftPlunges_[c] + out;
                if (!(upAndDown < bestSeconds)) continue;
                seconds = RapidSeconds(at, node, upAndDown);
            } else {
                // Without a lift to weigh, the shallowest entry; the gap only breaks ties.
                seconds = DepthMm(node) * 1e6 + nodes_[node].x;
            }
            if (seconds < bestSeconds) {
                bestSeconds = seconds;
                best = {static_cast<int>(c), entry};
            }
        }
        return best;
    }

    // A chain left to cut that can be entered at `node`, or -1.
    std::pair<int, std::size_t> EntryAt(int node) const {
        for (const auto& [c, k] : entries_[node])
            if (!chains_[c].cut) return {c, k};
        return {-1, 0};
    }

    // The length left to cut beyond `chain` entered at `node`: the chain's own and that of
    // every chain left that can be reached from its far end without coming back through `node`;
    // or any length above `cap` once it is past it.
    double LengthBeyond(int node, int chain, double cap) {
        stack_.clear();
        double length = 0;
        auto visit = [&](int c) {
            if (seen_[c] == mark_ || chains_[c].cut) return;
            seen_[c] = mark_;
            length += lengths_[c];
            for (int end : {chains_[c].nodes.front(), chains_[c].nodes.back()})
                if (end != node) stack_.push_back(end);
        };
        ++mark_;
        visit(chain);
        while (!stack_.empty() && !(length > cap)) {
            const int n = stack_.back();
            stack_.pop_back();
            for (const auto& [c, k] : entries_[n]) visit(c);
        }
        return length;
    }

    // The chain to go on along from `node`, or -1: where several are left, the one with least
    // left beyond it comes first, so that the tool comes back along short branches rather than
    // along the long one; where all lead on to one part, the one that runs on straightest.
    std::pair<int, std::size_t> NextAt(int node, const ToolPath& path) {
        // The shortest chain's length beyond bounds the least: a search past it is cut short.
        int open = 0, shortest = -1;
        for (const auto& [c, k] : entries_[node]) {
            if (chains_[c].cut) continue;
            if (chains_[c].closed) return StraightestAt(node, path);
            ++open;
            if (shortest < 0 || lengths_[c] < lengths_[shortest]) shortest = c;
        }
        if (open < 2) return StraightestAt(node, path);
        const double cap =
            LengthBeyond(node, shortest, std::numeric_limits<double>::infinity()) * (1 + 4e-9);
        std::pair<int, std::size_t> least{-1, 0};
        double leastBeyond = std::numeric_limits<double>::infinity(), most = 0;
        for (const auto& [c, k] : entries_[node]) {
            if (chains_[c].cut) continue;
            const double beyond = LengthBeyond(node, c, cap);
            most = std::max(most, beyond);
            if (beyond < leastBeyond) leastBeyond = beyond, least = {c, k};
        }
        if (!(leastBeyond < most * (1 - 1e-9))) return StraightestAt(node, path);
        return least;
    }

    // The chain left to cut entered at `node` that runs on straightest from the path's last
    // move, or -1.
    std::pair<int, std::size_t> StraightestAt(int node, const ToolPath& path) const {
        std::pair<int, std::size_t> best{-1, 0};
        double bestStraightness = -2;
        const std::size_t n = path.points.size();
        const double ax = n > 1 ? path.points[n - 1].x - path.points[n - 2].x : 0;
        const double ay = n > 1 ? path.points[n - 1].y - path.points[n - 2].y : 0;
        for (const auto& [c, k] : entries_[node]) {
            const Chain& chain = chains_[c];
            if (chain.cut) continue;
            const std::size_t size = chain.nodes.size();
            const std::size_t step = chain.closed || k == 0 ? (k + 1) % size : k - 1;
            const Node& next = nodes_[chain.nodes[step]];
            const double bx = next.x - nodes_[node].x, by = next.y - nodes_[node].y;
            const double norm = std::hypot(ax, ay) * std::hypot(bx, by);
            const double straightness = norm > 0 ? (ax * bx + ay * by) / norm : -1;
            if (straightness > bestStraightness) {
                bestStraightness = straightness;
                best = {c, k};
            }
        }
        return best;
    }

    // A move to `node` at `depth`, unless the path is there already. A move down or up at one
    // point is kept: the axis's paths meet at a junction at depths a rounding apart.
    void Append(ToolPath& path, int node, double depth) {
        const Node& n = nodes_[node];
        if (!path.points.empty()) {
            const PathPoint& last = path.points.back();
            if (last.x == n.x && last.y == n.y && last.depth == depth) return;
            const int from = last_;
            if (from != node) {
                grooves_[from].push_back({node, Gap(from, node)});
                grooves_[node].push_back({from, Gap(from, node)});
            }
        }
        path.points.push_back({n.x, n.y, depth});
        last_ = node;
    }

    // Cuts the chain from its entry (round to the entry again when closed) and returns the
    // node where it ends.
    int Cut(int c, std::size_t entry, ToolPath& path) {
        Chain& chain = chains_[c];
        chain.cut = true;
        --left_;
        const std::size_t size = chain.nodes.size();
        auto at = [&](std::size_t k) { Append(path, chain.nodes[k], chain.depths[k]); };
        if (chain.closed) {
            for (std::size_t k = 0; k <= size; ++k) at((entry + k) % size);
        } else if (entry == 0) {
            for (std::size_t k = 0; k < size; ++k) at(k);
        } else {
            for (std::size_t k = size; k-- > 0;) at(k);
        }
        return path.points.empty() ? chain.nodes[entry] : last_;
    }

    // The shortest way along the grooves cut so far from `from` to a node where a chain left to
    // cut can be entered, `from` first; empty when no such node is reachable. It stands until
    // the next search.
    const std::vector<int>& GrooveTo(int from) {
        // The search's marks are kept from search to search and only those it set are cleared:
        // a glyph of thousands of points is searched once for each of its branches.
        if (distance_.size() != nodes_.size()) {
            distance_.assign(nodes_.size(), std::numeric_limits<double>::infinity());
            previous_.assign(nodes_.size(), -1);
        }
        auto reach = [&](int node, double d, int before) {
            if (distance_[node] == std::numeric_limits<double>::infinity())
                reached_.push_back(node);
            distance_[node] = d;
            previous_[node] = before;
        };
        // A heap in storage kept from search to search.
        std::vector<std::pair<double, int>>& queue = queue_;
        queue.clear();
        const std::greater<> later;
        reach(from, 0, -1);
        queue.push_back({0, from});
        std::vector<int>& way = way_;
        way.clear();
        while (!queue.empty()) {
            std::pop_heap(queue.begin(), queue.end(), later);
            const auto [d, node] = queue.back();
            queue.pop_back();
            if (d > distance_[node]) continue;
            if (node != from && EntryAt(node).first >= 0) {
                for (int n = node; n >= 0; n = previous_[n]) way.push_back(n);
                std::reverse(way.begin(), way.end());
                break;
            }
            for (const auto& [next, length] : grooves_[node])
                if (d + length < distance_[next]) {
                    reach(next, d + length, node);
                    queue.push_back({d + length, next});
                    std::push_heap(queue.begin(), queue.end(), later);
                }
        }
        for (int node : reached_) distance_[node] = std::numeric_limits<double>::infinity();
        reached_.clear();
        return way;
    }

    // One straight move along the groove, in mm, and the most it may enter at (mm/s).
    struct Move {
        double length = 0;
        double ux = 0, uy = 0, uz = 0;
        double entry = 0;
    };

    // Moving along the groove from rest to rest at the feed, slowed at each of its turns to the
    // speed the machine's junction deviation allows there, as a controller of GRBL's kind plans
    // it: a groove that winds takes longer than its length says.
    double GrooveSeconds(const std::vector<int>& way) const {
        const double a = costs_.acceleration;
        const double feed = costs_.feed / 60;
        if (!(a > 0) || !(feed > 0)) return 0;
        std::vector<Move>& moves = moves_;
        moves.clear();
        for (std::size_t k = 1; k < way.size(); ++k) {
            const double dx = (nodes_[way[k]].x - nodes_[way[k - 1]].x) * costs_.mmPerPixel;
            const double dy = (nodes_[way[k]].y - nodes_[way[k - 1]].y) * costs_.mmPerPixel;
            const double dz = DepthMm(way[k - 1]) - DepthMm(way[k]);
            const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (!(length > 0)) continue;
            Move move{length, dx / length, dy / length, dz / length, 0};
            if (!moves.empty()) {
                const Move& before = moves.back();
                const double cosine =
                    -(before.ux * move.ux + before.uy * move.uy + before.uz * move.uz);
                if (cosine < -0.999999) {
                    move.entry = feed;
                } else if (cosine <= 0.999999) {
                    const double halfSine = std::sqrt(0.5 * (1 - cosine));
                    move.entry = std::min(
                        feed, std::sqrt(a * costs_.junctionDeviation * halfSine / (1 - halfSine)));
                }
            }
            moves.push_back(move);
        }
        // Each move's entry as fast as the moves before can reach and the moves after can
        // still stop from; then each move's time between its entry and its exit.
        double reach = 0;
        for (Move& move : moves) {
            move.entry = std::min(move.entry, reach);
            reach = std::sqrt(move.entry * move.entry + 2 * a * move.length);
        }
        double exit = 0;
        double seconds = 0;
        for (std::size_t k = moves.size(); k-- > 0;) {
            Move& move = moves[k];
            move.entry = std::min(move.entry, std::sqrt(exit * exit + 2 * a * move.length));
            const double up = (feed * feed - move.entry * move.entry) / (2 * a);
            const double down = (feed * feed - exit * exit) / (2 * a);
            if (up + down <= move.length) {
                seconds +=
                    (feed - move.entry) / a + (feed - exit) / a + (move.length - up - down) / feed;
            } else {
                const double peak =
                    std::sqrt((2 * a * move.length + move.entry * move.entry + exit * exit) / 2);
                seconds += (peak - move.entry) / a + (peak - exit) / a;
            }
            exit = move.entry;
        }
        return seconds;
    }

    struct PointKey {
        double x = 0;
        double y = 0;
        bool operator==(const PointKey&) const = default;
    };
    struct PointHash {
        std::size_t operator()(const PointKey& k) const {
            return std::hash<double>()(k.x) * 0x9E3779B97F4A7C15ull ^ std::hash<double>()(k.y);
        }
    };

    const LinkCosts& costs_;
    PathDepth kind_;
    std::array<double, 4> extremes_;  // left, right, top, bottom
    std::vector<Node> nodes_;
    std::unordered_map<PointKey, int, PointHash> index_;
    std::vector<Chain> chains_;
    std::vector<std::vector<std::pair<int, std::size_t>>> entries_;  // chain and place, per node
    std::vector<std::vector<std::pair<int, double>>> grooves_;       // cut neighbours, per node
    std::vector<std::size_t> liftEntries_;                           // ShallowestEntry, per chain
    std::vector<double> liftPlunges_;                                // the plunge at it
    std::size_t left_ = 0;
    int last_ = -1;                 // the node of the last point appended
    std::vector<double> distance_;  // GrooveTo's, infinite between searches
    std::vector<int> previous_;
    std::vector<int> reached_;
    std::vector<std::pair<double, int>> queue_;
    std::vector<int> way_;
    mutable std::vector<Move> moves_;  // GrooveSeconds's, kept for its storage
    std::vector<double> lengths_;      // per chain, in pixels
    std::vector<unsigned> seen_;       // LengthBeyond's marks, per chain
    unsigned mark_ = 0;
    std::vector<int> stack_;
};

}  // namespace

ToolPaths LinkAxisPaths(const ToolPaths& paths, const LinkCosts& costs,
                        const std::function<bool(const ToolPath&)>& written) {
    ToolPaths linked;
    linked.reserve(paths.size());
    const double inf = std::numeric_limits<double>::infinity();
    std::array<double, 4> extremes{inf, -inf, inf, -inf};
    for (const ToolPath& path : paths) {
        if (!written(path)) continue;
        for (const PathPoint& p : path.points) {
            extremes[0] = std::min(extremes[0], p.x), extremes[1] = std::max(extremes[1], p.x);
            extremes[2] = std::min(extremes[2], p.y), extremes[3] = std::max(extremes[3], p.y);
        }
    }
    // Each glyph: its axis paths to link, then the rest kept as they are.
    struct Glyph {
        std::vector<std::size_t> members, others;
        ToolPaths linked;
    };
    std::vector<Glyph> glyphs;
    std::vector<std::size_t> toLink;
    for (std::size_t begin = 0; begin < paths.size();) {
        std::size_t end = begin + 1;
        while (end < paths.size() && paths[end].character == paths[begin].character) ++end;
        // The glyph's axis paths: its own, on their own, written, of one depth kind.
        Glyph& glyph = glyphs.emplace_back();
        for (std::size_t i = begin; i < end; ++i) {
            const ToolPath& path = paths[i];
            const bool axis = path.group == 0 && path.points.size() > 1 && written(path) &&
                              path.depth == paths[begin].depth;
            (axis ? glyph.members : glyph.others).push_back(i);
        }
        if (glyph.members.size() > 1) {
            toLink.push_back(glyphs.size() - 1);
        } else {
            glyph.others.insert(glyph.others.begin(), glyph.members.begin(), glyph.members.end());
            std::sort(glyph.others.begin(), glyph.others.end());
        }
        begin = end;
    }
    // Each glyph is linked on its own, so on every core, as its axis was made.
    RunOnCores(toLink.size(), 0, [&](std::size_t j) {
        Glyph& glyph = glyphs[toLink[j]];
        glyph.linked =
            GlyphLinker(paths, glyph.members, costs, extremes).Link(paths[glyph.members.front()]);
    });
    for (Glyph& glyph : glyphs) {
        for (ToolPath& path : glyph.linked) linked.push_back(std::move(path));
        for (std::size_t i : glyph.others) linked.push_back(paths[i]);
    }
    return linked;
}

}  // namespace scrivafresa
