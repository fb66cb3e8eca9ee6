#include "generation/paths/medial_axis.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "generation/geometry/glyph_region.h"
#include "generation/geometry/medial_axis_graph.h"
#include "generation/paths/floor_rings.h"

namespace scrivafresa {
namespace {

// The medial axis as a graph whose edges can be left out, with each node's edges listed.
class AxisGraph {
  public:
    explicit AxisGraph(const MedialAxis& axis)
        : axis_(axis), active_(axis.edges.size(), 1), degree_(axis.nodes.size(), 0) {
        start_.assign(axis.nodes.size() + 1, 0);
        for (const AxisEdge& e : axis.edges) {
            ++start_[e.from + 1];
            ++start_[e.to + 1];
        }
        for (std::size_t n = 0; n < axis.nodes.size(); ++n) start_[n + 1] += start_[n];
        incident_.resize(start_.back());
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (std::size_t e = 0; e < axis.edges.size(); ++e) {
            incident_[fill[axis.edges[e].from]++] = static_cast<int>(e);
            incident_[fill[axis.edges[e].to]++] = static_cast<int>(e);
        }
        CountDegrees();
    }

    const MedialAxis& Axis() const { return axis_; }
    bool Active(int e) const { return active_[e] != 0; }
    int Degree(int node) const { return degree_[node]; }
    int Other(int e, int node) const {
        const AxisEdge& edge = axis_.edges[e];
        return edge.from == node ? edge.to : edge.from;
    }
    template <typename F>
    void ForIncident(int node, F&& f) const {
        for (int i = start_[node]; i < start_[node + 1]; ++i) f(incident_[i]);
    }

    void Remove(int e) {
        if (!active_[e]) return;
        active_[e] = 0;
        --degree_[axis_.edges[e].from];
        --degree_[axis_.edges[e].to];
    }

    // Spurs at the corners where a curve was flattened: the outline turns there by less than
    // `turn` degrees, and the corner is as well cut from the axis it joins.
    void RemoveFlatCorners(double turn) {
        for (std::size_t e = 0; e < axis_.edges.size(); ++e) {
            const AxisEdge& edge = axis_.edges[e];
            for (int end : {edge.from, edge.to}) {
                const double t = axis_.nodes[end].cornerTurn;
                if (t >= 0 && t < turn) Remove(static_cast<int>(e));
            }
        }
    }

    double EdgeLength(int e) const {
        const AxisEdge& edge = axis_.edges[e];
        double length = 0;
        for (std::size_t i = edge.first + 1; i < edge.first + edge.count; ++i) {
            const AxisPoint& a = axis_.samples[i - 1];
            const AxisPoint& b = axis_.samples[i];
            length += std::hypot(b.x - a.x, b.y - a.y);
        }
        return length;
    }

  private:
    void CountDegrees() {
        for (const AxisEdge& e : axis_.edges) {
            ++degree_[e.from];
            ++degree_[e.to];
        }
    }

    const MedialAxis& axis_;
    std::vector<char> active_;
    std::vector<int> degree_;
    std::vector<int> start_;
    std::vector<int> incident_;
};

// A branch from a leaf of the graph to the first junction (a node of three edges or more).
struct Branch {
    int junction = 0;
    double length = 0;
    std::size_t first = 0;  // into the list of branch edges
    std::size_t count = 0;
    bool spur = false;
};

// Leaves out the branches that only run into a corner: shorter than `ratio` times the
// clearance at their junction. A junction keeps at least two of its branches, so that a shape
// made of spurs alone (a triangle, a square dot) keeps a line through it.
void RemoveSpurs(AxisGraph& graph, double ratio) {
    const MedialAxis& axis = graph.Axis();
    std::vector<Branch> branches;
    std::vector<int> edges;
    for (int leaf = 0; leaf < static_cast<int>(axis.nodes.size()); ++leaf) {
        if (graph.Degree(leaf) != 1) continue;
        Branch branch;
        branch.first = edges.size();
        int node = leaf;
        int previous = -1;
        while (true) {
            int next = -1;
            graph.ForIncident(node, [&](int e) {
                if (graph.Active(e) && e != previous && next < 0) next = e;
            });
            if (next < 0) break;
            edges.push_back(next);
            branch.length += graph.EdgeLength(next);
            previous = next;
            node = graph.Other(next, node);
            if (graph.Degree(node) != 2 || node == leaf) break;
        }
        branch.count = edges.size() - branch.first;
        if (graph.Degree(node) < 3) {
            edges.resize(branch.first);  // the whole part is one line: nothing to prune
            continue;
        }
        branch.junction = node;
        branch.spur = branch.length < ratio * axis.nodes[node].point.clearance;
        branches.push_back(branch);
    }
    std::sort(branches.begin(), branches.end(), [](const Branch& a, const Branch& b) {
        return a.junction != b.junction ? a.junction < b.junction : a.length > b.length;
    });
    for (std::size_t i = 0; i < branches.size();) {
        std::size_t j = i;
        int spurs = 0;
        while (j < branches.size() && branches[j].junction == branches[i].junction) {
            spurs += branches[j].spur;
            ++j;
        }
        if (spurs == graph.Degree(branches[i].junction)) {
            for (std::size_t k = i; k < j && k < i + 2; ++k) branches[k].spur = false;
        }
        i = j;
    }
    for (const Branch& branch : branches) {
        if (!branch.spur) continue;
        for (std::size_t k = branch.first; k < branch.first + branch.count; ++k) {
            graph.Remove(edges[k]);
        }
    }
}

// Walks the graph into as few paths as it allows: from each end through nodes of two edges,
// and at a junction on along the straightest edge not yet cut; what is left is loops.
template <typename Depth>
ToolPaths ChainPaths(const AxisGraph& graph, PathDepth kind, Depth&& depth) {
    const MedialAxis& axis = graph.Axis();
    std::vector<char> used(axis.edges.size(), 0);
    for (std::size_t e = 0; e < used.size(); ++e) used[e] = !graph.Active(static_cast<int>(e));
    ToolPaths paths;

    auto sample = [&](int e, bool forward, std::size_t i) -> const AxisPoint& {
        const AxisEdge& edge = axis.edges[e];
        return axis.samples[forward ? edge.first + i : edge.first + edge.count - 1 - i];
    };
    auto walk = [&](int start, int e) {
        ToolPath path;
        path.depth = kind;
        int node = start;
        while (e >= 0) {
            used[e] = 1;
            const bool forward = axis.edges[e].from == node;
            const std::size_t count = axis.edges[e].count;
            for (std::size_t i = 0; i < count; ++i) depth(path.points, sample(e, forward, i));
            node = graph.Other(e, node);
            const PathPoint& last = path.points.back();
            const PathPoint& before =
                path.points[path.points.size() > 1 ? path.points.size() - 2 : 0];
            const double ax = last.x - before.x;
            const double ay = last.y - before.y;
            double best = -2;
            e = -1;
            graph.ForIncident(node, [&](int next) {
                if (used[next]) return;
                const AxisPoint& a = sample(next, axis.edges[next].from == node, 0);
                const AxisPoint& b = sample(next, axis.edges[next].from == node, 1);
                const double bx = b.x - a.x;
                const double by = b.y - a.y;
                const double norm = std::hypot(ax, ay) * std::hypot(bx, by);
                const double straightness = norm > 0 ? (ax * bx + ay * by) / norm : -1;
                if (straightness > best) {
                    best = straightness;
                    e = next;
                }
            });
        }
        if (node == start && path.points.size() > 2) {
            path.closed = true;
            path.points.pop_back();
        }
        if (path.points.size() > 1 || path.closed) paths.push_back(std::move(path));
    };
    auto startAll = [&](auto&& wanted) {
        for (int node = 0; node < static_cast<int>(axis.nodes.size()); ++node) {
            if (!wanted(node)) continue;
            graph.ForIncident(node, [&](int e) {
                if (!used[e]) walk(node, e);
            });
        }
    };
    startAll([&](int node) { return graph.Degree(node) == 1; });
    startAll([&](int node) { return graph.Degree(node) % 2 == 1; });
    startAll([](int) { return true; });
    return paths;
}

// Appends a point unless it repeats the last one.
void Append(std::vector<PathPoint>& points, PathPoint p) {
    if (!points.empty() && points.back().x == p.x && points.back().y == p.y &&
        points.back().depth == p.depth) {
        return;
    }
    points.push_back(p);
}

double HalfAngleTangent(double bitAngle) {
    const double angle = std::clamp(std::isfinite(bitAngle) ? bitAngle : 90.0, 1.0, 179.0);
    return std::tan(angle / 2 * std::numbers::pi / 180);
}

double Tolerance(double tolerance) {
    return std::isfinite(tolerance) ? std::clamp(tolerance, 0.001, 1.0) : 0.02;
}

}  // namespace

ToolPaths CenterlinePaths(const GlyphContours& contours, const CenterlineSettings& settings) {
    const RegionPolygons region = MergeContours(contours);
    if (region.empty()) return {};
    const MedialAxis axis = BuildMedialAxis(region, Tolerance(settings.tolerance));
    AxisGraph graph(axis);
    graph.RemoveFlatCorners(settings.cornerTurn);
    RemoveSpurs(graph, settings.spurLength);
    return ChainPaths(graph, PathDepth::Engraving,
                      [](std::vector<PathPoint>& points, const AxisPoint& p) {
                          Append(points, {p.x, p.y, 0});
                      });
}

ToolPaths VCarvePaths(const GlyphContours& contours, const VCarveSettings& settings) {
    const RegionPolygons region = MergeContours(contours);
    if (region.empty()) return {};
    const double tangent = HalfAngleTangent(settings.bitAngle);
    // The tolerance bounds the depth, and the position too: the clearance must be that much
    // finer for a narrow bit.
    const double tolerance = Tolerance(settings.tolerance);
    const MedialAxis axis =
        BuildMedialAxis(region, std::max(tolerance * std::min(tangent, 1.0), 0.001));
    AxisGraph graph(axis);
    graph.RemoveFlatCorners(settings.cornerTurn);

    const bool capped =
        settings.maxDepth && *settings.maxDepth > 0 && std::isfinite(*settings.maxDepth);
    const double cap = capped ? *settings.maxDepth : 0;
    const double tip =
        std::isfinite(settings.tipWidth) ? std::max(0.0, settings.tipWidth) / 2 : 0;  // half
    double lastDepth = 0;  // of the last point appended, before the cap
    ToolPaths paths = ChainPaths(
        graph, PathDepth::Varying, [&](std::vector<PathPoint>& points, const AxisPoint& p) {
            const double depth = std::max(0.0, p.clearance - tip) / tangent;
            if (capped && !points.empty() && (lastDepth < cap) != (depth < cap)) {
                // Where the cut reaches the cap between two samples, it flattens right there.
                const PathPoint q = points.back();
                const double t = (cap - lastDepth) / (depth - lastDepth);
                Append(points, {q.x + t * (p.x - q.x), q.y + t * (p.y - q.y), cap});
            }
            Append(points, {p.x, p.y, capped ? std::min(depth, cap) : depth});
            lastDepth = depth;
        });
    if (!capped || !settings.clearFloor) return paths;

    // Where the region is wider than the cone at the cap, its floor is cleared at the cap in
    // inward passes, each no farther from the last than the cut is wide at the surface.
    const double radius = cap * tangent + tip;
    // Two passes s apart leave a ridge between them (s / 2 - tip) / tangent tall.
    const double stepover = settings.floorRidge > 0 && std::isfinite(settings.floorRidge)
                                ? std::min(1.8 * radius, 2 * (settings.floorRidge * tangent + tip))
                                : 1.8 * radius;
    ToolPaths floor = InsetRings(region, radius, stepover, cap, tolerance);
    paths.insert(paths.end(), std::make_move_iterator(floor.begin()),
                 std::make_move_iterator(floor.end()));
    return paths;
}

}  // namespace scrivafresa
