#include "generation/geometry/medial_axis_graph.h"

#include <algorithm>
#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <numbers>

namespace scrivafresa {
namespace {

namespace bp = boost::polygon;
using Diagram = bp::voronoi_diagram<double>;

// Curved edges are sampled in at most this many pieces, whatever the tolerance asks.
constexpr int kMaxPieces = 1000;

struct Vec {
    double x = 0;
    double y = 0;
};
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
double Length(Vec a) {
    return std::hypot(a.x, a.y);
}

// A boundary segment, the region on its left, with its neighbours along the same polygon.
struct Side {
    Vec a;
    Vec b;
    int previous = 0;
    int next = 0;
    bool reflexAtEnd = false;  // the region's corner at `b` is concave
};

class AxisBuilder {
  public:
    AxisBuilder(const RegionPolygons& region, double tolerance)
        : tolerance_(tolerance * kRegionScale) {
        for (const auto& polygon : region) AddPolygon(polygon);
    }

    MedialAxis Build() {
        MedialAxis axis;
        if (sides_.size() < 3) return axis;
        Diagram diagram;
        ConstructDiagram(diagram);
        axis.edges.reserve(diagram.num_edges() / 4);
        axis.samples.reserve(diagram.num_edges());
        for (const auto& edge : diagram.edges())
            if (OnAxis(edge)) axis.edges.push_back(AddEdge(edge, axis));
        ToPixels(axis);
        return axis;
    }

  private:
    void AddPolygon(const ClipperLib::Path& polygon) {
        if (polygon.size() < 3) return;
        const int start = static_cast<int>(sides_.size());
        AddSides(polygon);
        MarkReflexCorners(start);
    }

    // One side per edge of the closed polygon, linked to its neighbours, and the same edge as a
    // site of the diagram.
    void AddSides(const ClipperLib::Path& polygon) {
        const std::size_t n = polygon.size();
        const int start = static_cast<int>(sides_.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto& p = polygon[i];
            const auto& q = polygon[(i + 1) % n];
            segments_.emplace_back(
                bp::point_data<int>(static_cast<int>(p.X), static_cast<int>(p.Y)),
                bp::point_data<int>(static_cast<int>(q.X), static_cast<int>(q.Y)));
            Side side;
            side.a = {static_cast<double>(p.X), static_cast<double>(p.Y)};
            side.b = {static_cast<double>(q.X), static_cast<double>(q.Y)};
            side.previous = start + static_cast<int>((i + n - 1) % n);
            side.next = start + static_cast<int>((i + 1) % n);
            sides_.push_back(side);
        }
    }

    // The sides from `start` on: which of their ends are concave corners of the region.
    void MarkReflexCorners(int start) {
        for (int i = start; i < static_cast<int>(sides_.size()); ++i) {
            const Side& next = sides_[sides_[i].next];
            sides_[i].reflexAtEnd = Cross(sides_[i].b - sides_[i].a, next.b - next.a) < 0;
        }
    }

    // The diagram of the sides, its vertices not yet made nodes (colour 0).
    void ConstructDiagram(Diagram& diagram) const {
        bp::construct_voronoi(segments_.begin(), segments_.end(), &diagram);
        for (const auto& vertex : diagram.vertices()) vertex.color(0);
    }

    // Whether the edge is one of the axis's, taken once of its two twins: primary, finite and
    // inside the region.
    bool OnAxis(const Diagram::edge_type& edge) const {
        return !(edge.twin() < &edge) && edge.is_primary() && edge.is_finite() && Inside(edge);
    }

    // The edge as the axis's: its end nodes, its samples and its corner's turn.
    AxisEdge AddEdge(const Diagram::edge_type& edge, MedialAxis& axis) const {
        AxisEdge out;
        out.from = Node(*edge.vertex0(), *edge.cell(), axis);
        out.to = Node(*edge.vertex1(), *edge.cell(), axis);
        out.first = axis.samples.size();
        Sample(edge, axis);
        out.count = axis.samples.size() - out.first;
        MarkCorner(edge, out, axis);
        return out;
    }

    static void ToPixels(MedialAxis& axis) {
        for (auto& node : axis.nodes) Unscale(node.point);
        for (auto& sample : axis.samples) Unscale(sample);
    }

    static bool IsPoint(const Diagram::cell_type& cell) { return cell.contains_point(); }

    Vec SitePoint(const Diagram::cell_type& cell) const {
        const Side& side = sides_[cell.source_index()];
        return cell.source_category() == bp::SOURCE_CATEGORY_SEGMENT_START_POINT ? side.a : side.b;
    }

    bool Reflex(const Diagram::cell_type& cell) const {
        const Side& side = sides_[cell.source_index()];
        return cell.source_category() == bp::SOURCE_CATEGORY_SEGMENT_START_POINT
                   ? sides_[side.previous].reflexAtEnd
                   : side.reflexAtEnd;
    }

    double Clearance(Vec p, const Diagram::cell_type& cell) const {
        if (IsPoint(cell)) return Length(p - SitePoint(cell));
        const Side& side = sides_[cell.source_index()];
        const Vec d = side.b - side.a;
        const double t = std::clamp(Dot(p - side.a, d) / Dot(d, d), 0.0, 1.0);
        return Length(p - Vec{side.a.x + t * d.x, side.a.y + t * d.y});
    }

    // Each cell lies wholly on one side of the boundary: a corner's cell is inside exactly
    // when the corner is concave, a segment's cell where the region lies, on its left.
    bool Inside(const Diagram::edge_type& edge) const {
        const auto& cell = *edge.cell();
        const auto& other = *edge.twin()->cell();
        if (IsPoint(cell)) return Reflex(cell);
        if (IsPoint(other)) return Reflex(other);
        const Side& side = sides_[cell.source_index()];
        const Vec middle{(edge.vertex0()->x() + edge.vertex1()->x()) / 2,
                         (edge.vertex0()->y() + edge.vertex1()->y()) / 2};
        return Cross(side.b - side.a, middle - side.a) > 0;
    }

    int Node(const Diagram::vertex_type& vertex, const Diagram::cell_type& cell,
             MedialAxis& axis) const {
        if (vertex.color() == 0) {
            const Vec p{vertex.x(), vertex.y()};
            axis.nodes.push_back({{p.x, p.y, Clearance(p, cell)}, -1});
            vertex.color(axis.nodes.size());
        }
        return static_cast<int>(vertex.color() - 1);
    }

    void Sample(const Diagram::edge_type& edge, MedialAxis& axis) const {
        const auto& cell = *edge.cell();
        const auto& other = *edge.twin()->cell();
        const Vec v0{edge.vertex0()->x(), edge.vertex0()->y()};
        const Vec v1{edge.vertex1()->x(), edge.vertex1()->y()};
        axis.samples.push_back({v0.x, v0.y, Clearance(v0, cell)});
        if (IsPoint(cell) != IsPoint(other)) {
            SampleParabola(IsPoint(cell) ? cell : other, IsPoint(cell) ? other : cell, v0, v1,
                           axis);
        } else if (IsPoint(cell)) {
            SampleBisector(SitePoint(cell), v0, v1, axis);
        }
        axis.samples.push_back({v1.x, v1.y, Clearance(v1, cell)});
    }

    // Between a corner and a segment the axis is a parabola whose clearance is its height
    // above the segment's line. Its curvature is 1 / focal height at its apex and falls off as
    // (1 + slope^2)^(3/2), so steps along the line of sqrt(8 * focal height * tolerance) times
    // (1 + slope^2)^(1/4) keep the chords within tolerance of the curve.
    void SampleParabola(const Diagram::cell_type& pointCell, const Diagram::cell_type& segmentCell,
                        Vec v0, Vec v1, MedialAxis& axis) const {
        const Side& side = sides_[segmentCell.source_index()];
        const Vec focus = SitePoint(pointCell);
        const Vec d = side.b - side.a;
        const double length = Length(d);
        const Vec u{d.x / length, d.y / length};
        const Vec n{-u.y, u.x};
        const double fx = Dot(focus - side.a, u);
        const double fy = Dot(focus - side.a, n);
        if (std::abs(fy) < 1e-9) return;
        const double apexStep = std::sqrt(8 * std::abs(fy) * tolerance_);
        March(
            Dot(v0 - side.a, u), Dot(v1 - side.a, u),
            [&](double x) {
                const double slope = (x - fx) / fy;
                return apexStep * std::sqrt(std::sqrt(1 + slope * slope));
            },
            [&](double x) {
                const double y = ((x - fx) * (x - fx) + fy * fy) / (2 * fy);
                axis.samples.push_back(
                    {side.a.x + x * u.x + y * n.x, side.a.y + x * u.y + y * n.y, std::abs(y)});
            });
    }

    // Between two corners the axis is straight but its clearance, the distance to either
    // corner, is not: at a distance t from the corner's foot on the axis its second derivative
    // is h^2 / (h^2 + t^2)^(3/2), h being the corner's distance from the axis.
    void SampleBisector(Vec corner, Vec v0, Vec v1, MedialAxis& axis) const {
        const Vec d = v1 - v0;
        const double length = Length(d);
        if (!(length > 0)) return;
        const Vec u{d.x / length, d.y / length};
        const double foot = Dot(corner - v0, u);
        const double h = std::max(std::abs(Cross(u, corner - v0)), 1e-9);
        March(
            0.0, length,
            [&](double s) {
                const double t2 = h * h + (s - foot) * (s - foot);
                return std::sqrt(8 * tolerance_) * std::pow(t2, 0.75) / h;
            },
            [&](double s) {
                const Vec p{v0.x + s * u.x, v0.y + s * u.y};
                axis.samples.push_back({p.x, p.y, Length(p - corner)});
            });
    }

    // Emits the inner sample parameters from `from` to `to`, each step as long as `step` allows
    // at both its ends, in at most kMaxPieces pieces.
    template <typename Step, typename Emit>
    static void March(double from, double to, Step&& step, Emit&& emit) {
        const double span = std::abs(to - from);
        const double direction = to >= from ? 1 : -1;
        double done = 0;
        for (int piece = 1; piece < kMaxPieces; ++piece) {
            const double t = from + direction * done;
            double s = step(t);
            s = std::min(s, step(t + direction * s));
            done += s > span / kMaxPieces ? s : span / kMaxPieces;
            if (done >= span) return;
            emit(from + direction * done);
        }
    }

    // The edge between two segments that meet is the bisector of their corner; its end at the
    // corner gets the corner's turn.
    void MarkCorner(const Diagram::edge_type& edge, const AxisEdge& out, MedialAxis& axis) const {
        const auto& cell = *edge.cell();
        const auto& other = *edge.twin()->cell();
        if (IsPoint(cell) || IsPoint(other)) return;
        int incoming = static_cast<int>(cell.source_index());
        int outgoing = static_cast<int>(other.source_index());
        if (sides_[incoming].next != outgoing) std::swap(incoming, outgoing);
        if (sides_[incoming].next != outgoing) return;
        const Vec corner = sides_[incoming].b;
        const Vec in = sides_[incoming].b - sides_[incoming].a;
        const Vec outDirection = sides_[outgoing].b - sides_[outgoing].a;
        const double turn = std::abs(std::atan2(Cross(in, outDirection), Dot(in, outDirection))) *
                            180 / std::numbers::pi;
        AxisNode& from = axis.nodes[out.from];
        AxisNode& to = axis.nodes[out.to];
        const double fromGap = Length(Vec{from.point.x, from.point.y} - corner);
        const double toGap = Length(Vec{to.point.x, to.point.y} - corner);
        (fromGap <= toGap ? from : to).cornerTurn = turn;
    }

    static void Unscale(AxisPoint& p) {
        p.x /= kRegionScale;
        p.y /= kRegionScale;
        p.clearance /= kRegionScale;
    }

    double tolerance_;
    std::vector<Side> sides_;
    std::vector<bp::segment_data<int>> segments_;
};

}  // namespace

MedialAxis BuildMedialAxis(const RegionPolygons& region, double tolerance) {
    return AxisBuilder(region, tolerance).Build();
}

}  // namespace scrivafresa
