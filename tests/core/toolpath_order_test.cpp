#include "generation/paths/toolpath_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generation/paths/outline_source.h"
#include "generation/program/engraving_program.h"
#include "generation/program/job_figures.h"
#include "tests/core/program_fixtures.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {

void PrintTo(const OutlinePoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << int(p.type) << ")";
}

namespace {

using test_support::kUMing;

using test_support::kClose;

bool Written(const OutlinePoint& p) {
    return p.x < kPointLimit && p.y < kPointLimit;
}

using Segment = std::tuple<double, double, double, double>;

// A cut between two points, the same whichever way it is cut.
Segment Undirected(double ax, double ay, double bx, double by) {
    return std::min(Segment{ax, ay, bx, by}, Segment{bx, by, ax, ay});
}

// The segments the outline program cuts: neighbouring written points of a figure, and the
// closing cut of a closed figure whose first and last points are both written.
std::multiset<Segment> CutSegments(const TextOutline& outline) {
    std::multiset<Segment> cuts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const OutlinePoint& p = outline[i];
        if (p.type == PT_MOVETO) start = i;
        if (i > start && Written(p) && Written(outline[i - 1]) &&
            (p.x != outline[i - 1].x || p.y != outline[i - 1].y))
            cuts.insert(Undirected(outline[i - 1].x, outline[i - 1].y, p.x, p.y));
        const OutlinePoint& first = outline[start];
        if ((p.type & PT_CLOSEFIGURE) && Written(p) && Written(first) &&
            (p.x != first.x || p.y != first.y))
            cuts.insert(Undirected(p.x, p.y, first.x, first.y));
    }
    return cuts;
}

// The rapid distance between figures of the outline's program, as the program runs.
double RapidDistance(const TextOutline& outline) {
    // With the travel height at the engraving depth, lifts and plunges have no length.
    return MeasureProgram(GenerateProgram(outline, ProgramSettings{100, 0, 0}).text, 0).rapidLength;
}

TEST(ShortFigureOrderTest, CutsTheSameSegmentsWithFarShorterRapidsOnCjkText) {
    OutlineSource source(kUMing);
    EngravingFont font;
    font.Name = "AR PL UMing CN";
    font.Height = -200;
    // The last characters lie beyond the 5000-pixel limit: their figures write nothing.
    const TextOutline outline =
        source.GetTextOutline("雕刻文字永和九年岁在癸丑暮春之初会于稽山阴兰亭修禊事也群贤", font);
    ASSERT_GT(outline.size(), 1000u);

    const TextOutline ordered = OrderFiguresForShortRapids(outline);
    EXPECT_EQ(ordered.size(), outline.size());
    EXPECT_TRUE(CutSegments(ordered) == CutSegments(outline));
    EXPECT_EQ(GenerateProgram(ordered, {}).extents, GenerateProgram(outline, {}).extents);
    EXPECT_LT(RapidDistance(ordered), 0.7 * RapidDistance(outline));
    EXPECT_EQ(OrderFiguresForShortRapids(outline), ordered) << "the order must be repeatable";
}

struct FigureOrderCase {
    std::string name;
    TextOutline outline;
    TextOutline ordered;
};

void PrintTo(const FigureOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class FigureOrder : public ::testing::TestWithParam<FigureOrderCase> {};

// The program starts at X0 Y0: x 0 at the lowest written point of the outline.
TEST_P(FigureOrder, RunsEachFigureFromItsBestEnd) {
    const FigureOrderCase& c = GetParam();
    const TextOutline ordered = OrderFiguresForShortRapids(c.outline);
    EXPECT_EQ(ordered, c.ordered);
    EXPECT_TRUE(CutSegments(ordered) == CutSegments(c.outline));
}

INSTANTIATE_TEST_SUITE_P(
    Outline, FigureOrder,
    ::testing::Values(
        FigureOrderCase{"open_stroke_runs_backwards_from_its_near_end",
                        {{50, 10, PT_MOVETO}, {30, 0, PT_LINETO}, {5, 10, PT_LINETO}},
                        {{5, 10, PT_MOVETO}, {30, 0, PT_LINETO}, {50, 10, PT_LINETO}}},
        FigureOrderCase{
            "closed_figure_starts_at_its_nearest_point",
            {{10, 0, PT_MOVETO}, {20, 0, PT_LINETO}, {20, 10, PT_LINETO}, {10, 10, kClose}},
            {{10, 10, PT_MOVETO}, {10, 0, PT_LINETO}, {20, 0, PT_LINETO}, {20, 10, kClose}}},
        FigureOrderCase{
            "a_repeated_closing_point_is_not_cut_twice",
            {{20, 0, PT_MOVETO},
             {20, 10, PT_LINETO},
             {10, 10, PT_LINETO},
             {10, 0, PT_LINETO},
             {20, 0, kClose}},
            {{10, 10, PT_MOVETO}, {10, 0, PT_LINETO}, {20, 0, PT_LINETO}, {20, 10, kClose}}},
        FigureOrderCase{"figures_reordered_and_each_entered_near_the_last",
                        {{100, 10, PT_MOVETO},
                         {110, 10, PT_LINETO},
                         {110, 0, kClose},
                         {0, 0, PT_MOVETO},
                         {10, 0, PT_LINETO},
                         {10, 10, kClose},
                         {50, 0, PT_MOVETO},
                         {60, 0, PT_LINETO},
                         {60, 10, kClose}},
                        {{10, 10, PT_MOVETO},
                         {0, 0, PT_LINETO},
                         {10, 0, kClose},
                         {60, 10, PT_MOVETO},
                         {50, 0, PT_LINETO},
                         {60, 0, kClose},
                         {100, 10, PT_MOVETO},
                         {110, 10, PT_LINETO},
                         {110, 0, kClose}}},
        FigureOrderCase{"the_given_order_is_kept_when_nothing_is_shorter",
                        {{0, 10, PT_MOVETO},
                         {5, 0, PT_LINETO},
                         {10, 10, kClose},
                         {20, 10, PT_MOVETO},
                         {25, 0, PT_LINETO},
                         {30, 10, kClose}},
                        {{0, 10, PT_MOVETO},
                         {5, 0, PT_LINETO},
                         {10, 10, kClose},
                         {20, 10, PT_MOVETO},
                         {25, 0, PT_LINETO},
                         {30, 10, kClose}}},
        // Rotating it would turn a skipped stretch into a different one: it moves whole.
        FigureOrderCase{"a_figure_with_a_left_out_point_runs_as_given",
                        {{90, 10, PT_MOVETO},
                         {6000, 5, PT_LINETO},
                         {80, 0, PT_LINETO},
                         {70, 10, kClose},
                         {0, 10, PT_MOVETO},
                         {10, 10, PT_LINETO},
                         {10, 0, kClose}},
                        {{0, 10, PT_MOVETO},
                         {10, 10, PT_LINETO},
                         {10, 0, kClose},
                         {90, 10, PT_MOVETO},
                         {6000, 5, PT_LINETO},
                         {80, 0, PT_LINETO},
                         {70, 10, kClose}}},
        FigureOrderCase{"a_figure_that_writes_nothing_goes_last",
                        {{5000, 0, PT_MOVETO},
                         {5010, 0, PT_LINETO},
                         {5010, 10, kClose},
                         {30, 10, PT_MOVETO},
                         {0, 10, PT_LINETO}},
                        {{0, 10, PT_MOVETO},
                         {30, 10, PT_LINETO},
                         {5000, 0, PT_MOVETO},
                         {5010, 0, PT_LINETO},
                         {5010, 10, kClose}}},
        FigureOrderCase{"points_before_any_figure_leave_the_outline_as_given",
                        {{90, 10, PT_LINETO}, {0, 10, PT_MOVETO}, {10, 10, kClose}},
                        {{90, 10, PT_LINETO}, {0, 10, PT_MOVETO}, {10, 10, kClose}}},
        FigureOrderCase{"an_empty_outline_stays_empty", {}, {}}),
    [](const auto& info) { return info.param.name; });

// Toolpaths: random closed and open paths, and groups of clearing passes, from a fixed seed.
ToolPaths RandomPaths(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(0, 500), step(-20, 20);
    ToolPaths paths;
    const int count = 5 + static_cast<int>(random() % 40);
    int group = 0;
    for (int i = 0; i < count; ++i) {
        ToolPath path;
        path.closed = random() % 2 == 0;
        path.character = static_cast<std::size_t>(i / 4);
        if (random() % 5 == 0) {
            path.group = ++group;
            path.closed = true;
        }
        const int points = 1 + static_cast<int>(random() % 8);
        PathPoint at{place(random), place(random), 0};
        for (int k = 0; k < points; ++k) {
            path.points.push_back(at);
            at = {at.x + step(random), at.y + step(random), static_cast<double>(k)};
        }
        // A clearing region is one pass or several in a row.
        const int passes = path.group > 0 ? 1 + static_cast<int>(random() % 4) : 1;
        for (int pass = 0; pass < passes; ++pass, ++i) {
            paths.push_back(path);
            for (PathPoint& p : path.points) p.x += 2;
        }
    }
    return paths;
}

double Distance(const PathPoint& a, const PathPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double RapidDistance(const ToolPaths& paths, PathPoint origin) {
    double length = 0;
    PathPoint at = origin;
    for (const ToolPath& path : paths) {
        length += Distance(at, path.points.front());
        at = path.closed ? path.points.front() : path.points.back();
    }
    return length;
}

std::multiset<Segment> CutSegments(const ToolPaths& paths) {
    std::multiset<Segment> cuts;
    for (const ToolPath& path : paths) {
        const auto& p = path.points;
        for (std::size_t k = 1; k < p.size(); ++k)
            cuts.insert(Undirected(p[k - 1].x, p[k - 1].y, p[k].x, p[k].y));
        if (path.closed && p.size() > 1)
            cuts.insert(Undirected(p.back().x, p.back().y, p.front().x, p.front().y));
    }
    return cuts;
}

// The path is the made one, run backwards if open, or started elsewhere if closed.
bool SamePathTurned(const ToolPath& made, const ToolPath& ordered) {
    if (made.closed != ordered.closed || made.group != ordered.group ||
        made.character != ordered.character || made.points.size() != ordered.points.size())
        return false;
    std::vector<PathPoint> turned = made.points;
    if (!made.closed) {
        if (turned == ordered.points) return true;
        std::reverse(turned.begin(), turned.end());
        return turned == ordered.points;
    }
    for (std::size_t k = 0; k < turned.size(); ++k) {
        if (turned == ordered.points) return true;
        std::rotate(turned.begin(), turned.begin() + 1, turned.end());
    }
    return false;
}

TEST(ShortToolPathOrderTest, KeepsEveryCutAndGroupAndIsNeverLongerInRapids) {
    const PathPoint origin{0, 500, 0};
    int shorter = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const ToolPaths made = RandomPaths(seed);
        const ToolPaths ordered = OrderToolPathsForShortRapids(made, origin);
        ASSERT_EQ(ordered.size(), made.size());
        EXPECT_TRUE(CutSegments(ordered) == CutSegments(made));
        const double before = RapidDistance(made, origin);
        const double after = RapidDistance(ordered, origin);
        EXPECT_LE(after, before);
        shorter += after < before;

        // Every path once; the paths of a group in a row, in the order made, each as made.
        std::vector<bool> used(made.size());
        std::map<int, std::vector<std::size_t>> groupPlaces;
        for (std::size_t k = 0; k < ordered.size(); ++k) {
            std::size_t found = made.size();
            for (std::size_t m = 0; m < made.size() && found == made.size(); ++m)
                if (!used[m] && (ordered[k].group > 0 ? made[m] == ordered[k]
                                                      : SamePathTurned(made[m], ordered[k])))
                    found = m;
            ASSERT_LT(found, made.size()) << "path " << k << " is not one of the made paths";
            used[found] = true;
            if (made[found].group > 0) groupPlaces[made[found].group].push_back(k);
        }
        for (const auto& [group, places] : groupPlaces) {
            EXPECT_EQ(places.back() - places.front() + 1, places.size()) << "group " << group;
            std::vector<ToolPath> inGroup, madeGroup;
            for (std::size_t k : places) inGroup.push_back(ordered[k]);
            for (const ToolPath& path : made)
                if (path.group == group) madeGroup.push_back(path);
            EXPECT_TRUE(inGroup == madeGroup) << "group " << group << " changed its order";
        }
    }
    EXPECT_GT(shorter, 50);
}

// Past a few thousand paths the order finds each next path through a tree of their boxes: on
// 12,800 tiny squares and strokes of a grid made in a shuffled order, it still keeps every
// path and cut, and runs the grid nearly neighbour to neighbour.
TEST(ShortToolPathOrderTest, OrdersThousandsOfPathsNeighbourToNeighbour) {
    constexpr int kColumns = 160, kRows = 80;
    constexpr double kPitch = 10;
    ToolPaths made;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const double x = column * kPitch, y = row * kPitch;
            ToolPath& path = made.emplace_back();
            path.character = made.size();
            if ((row + column) % 3 == 0) {
                path.points = {{x, y, 0}, {x + 1, y + 1, 0}};
            } else {
                path.points = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
                path.closed = true;
            }
        }
    }
    std::shuffle(made.begin(), made.end(), std::mt19937(7));
    const PathPoint origin{0, 0, 0};

    const ToolPaths ordered = OrderToolPathsForShortRapids(made, origin);
    ASSERT_EQ(ordered.size(), made.size());
    EXPECT_TRUE(CutSegments(ordered) == CutSegments(made));
    std::vector<const ToolPath*> madeFor(made.size() + 1);
    for (const ToolPath& path : made) madeFor[path.character] = &path;
    std::vector<bool> seen(made.size() + 1);
    for (const ToolPath& path : ordered) {
        EXPECT_TRUE(SamePathTurned(*madeFor[path.character], path)) << "path " << path.character;
        EXPECT_FALSE(seen[path.character]) << "path " << path.character << " twice";
        seen[path.character] = true;
    }
    // Each move from one path to another crosses at least the gap of the grid.
    const double leastMoves = (kPitch - 1) * (made.size() - 1);
    EXPECT_LT(RapidDistance(ordered, origin), 1.3 * leastMoves);
    EXPECT_GT(RapidDistance(made, origin), 20 * leastMoves);
}

// Paths at or beyond the point limit are left out of the program: the moves the program makes
// between the others are never longer than in the order as made.
TEST(ShortToolPathOrderTest, IsNeverLongerInTheMovesBetweenTheWrittenPaths) {
    const PathPoint origin{0, 500, 0};
    auto writtenMoves = [&](const ToolPaths& paths) {
        ToolPaths written;
        for (const ToolPath& path : paths)
            if (std::all_of(path.points.begin(), path.points.end(), [](const PathPoint& p) {
                    return p.x < kPointLimit && p.y < kPointLimit;
                }))
                written.push_back(path);
        return RapidDistance(written, origin);
    };
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ToolPaths made = RandomPaths(seed);
        // Every third path (or group of passes) lies past the limit, between the others.
        std::mt19937 random(seed);
        for (ToolPath& path : made)
            if (random() % 3 == 0)
                for (PathPoint& p : path.points) p.x += kPointLimit;
        const ToolPaths ordered = OrderToolPathsForShortRapids(made, origin);
        ASSERT_EQ(ordered.size(), made.size());
        EXPECT_LE(writtenMoves(ordered), writtenMoves(made) + 1e-9);
    }
}

TEST(ShortToolPathOrderTest, TurnsPathsAndLeavesEmptyOnesLast) {
    ToolPaths made(4);
    made[0].points = {{40, 30, 1}, {40, 10, 2}};
    made[1].points = {};
    made[2].points = {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}};
    made[2].closed = true;
    made[3].points = {{100, 40, 0}, {90, 40, 0}};
    const ToolPaths ordered = OrderToolPathsForShortRapids(made, {0, 10, 0});
    ASSERT_EQ(ordered.size(), 4u);
    // The square from its corner nearest to X0 Y0; the open paths each run backwards, so that
    // the first ends near where the second starts; each point keeps its depth.
    EXPECT_EQ(ordered[0].points,
              (std::vector<PathPoint>{{10, 10, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}}));
    EXPECT_EQ(ordered[1].points, (std::vector<PathPoint>{{40, 10, 2}, {40, 30, 1}}));
    EXPECT_EQ(ordered[2].points, (std::vector<PathPoint>{{90, 40, 0}, {100, 40, 0}}));
    EXPECT_TRUE(ordered[3].points.empty());
}

// A closed path begun elsewhere keeps each of the font's curves on the points it was flattened
// to, in the direction it now runs; the curve the new start falls inside is dropped (its points
// are cut as they are), and the one that closed the path still joins its last point to its
// first.
TEST(ShortToolPathOrderTest, KeepsCurvesOnTheirPointsWhenAPathIsBegunElsewhere) {
    ToolPaths made(1);
    ToolPath& path = made[0];
    path.closed = true;
    path.points = {{20, 20, 0}, {30, 25, 0}, {40, 20, 0}, {40, 40, 0}, {0, 1, 0}, {20, 40, 0}};
    auto curve = [&path](std::size_t first, std::size_t last, PathPoint control) {
        path.curves.push_back(
            {first, last, {path.points[first], control, path.points[last % 6]}, 2});
    };
    curve(0, 2, {30, 30, 0});
    curve(2, 3, {45, 30, 0});
    curve(3, 5, {10, 45, 0});  // the new start, nearest to X0 Y0, falls inside it
    curve(5, 6, {15, 30, 0});  // closes the path
    const ToolPaths ordered = OrderToolPathsForShortRapids(made, {0, 0, 0});
    ASSERT_EQ(ordered.size(), 1u);
    const ToolPath& turned = ordered[0];
    ASSERT_EQ(turned.points.front(), (PathPoint{0, 1, 0}));
    ASSERT_EQ(turned.curves.size(), 3u);
    for (const PathCurve& kept : turned.curves) {
        ASSERT_LT(kept.first, kept.last);
        ASSERT_LE(kept.last, turned.points.size());
        EXPECT_EQ(kept.controls[0], turned.points[kept.first]);
        EXPECT_EQ(kept.controls[2], turned.points[kept.last % turned.points.size()]);
    }
    const bool closing = std::any_of(turned.curves.begin(), turned.curves.end(),
                                     [](const PathCurve& c) { return c.controls[1].x == 15; });
    EXPECT_TRUE(closing);
}

// A V-carve path made to start at its shallow end keeps that start, though running it backwards
// would save travel: the bit would plunge straight to the deep end. One that is as deep at both
// ends may still run backwards.
TEST(ShortToolPathOrderTest, NeverStartsAVCarvePathAtItsDeepEnd) {
    ToolPaths made(2);
    made[0].points = {{100, 0, 0}, {0, 0, 5}};
    made[0].depth = PathDepth::Varying;
    made[1] = made[0];
    made[1].points = {{200, 0, 2}, {150, 0, 2}};
    const ToolPaths ordered = OrderToolPathsForShortRapids(made, {0, 0, 0});
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].points, made[0].points);
    EXPECT_EQ(ordered[1].points, (std::vector<PathPoint>{{150, 0, 2}, {200, 0, 2}}));
}

}  // namespace
}  // namespace scrivafresa
