#include "generation/paths/axis_linking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "generation/paths/medial_axis.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "generation/program/machine_time.h"
#include "tests/core/glyph_raster.h"
#include "tests/support/peer_jobs.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;
using test_support::kUMing;
using test_support::Plunges;
using test_support::RunPeerJob;
using test_support::TraceGlyph;

using Point = std::pair<double, double>;
using Segment = std::pair<Point, Point>;

Segment SegmentOf(const PathPoint& a, const PathPoint& b) {
    const Point p{a.x, a.y}, q{b.x, b.y};
    return {std::min(p, q), std::max(p, q)};
}

// Every move of the path across the work (not those down or up at one point).
template <typename F>
void ForEachSegment(const ToolPath& path, F&& f) {
    auto across = [&](const PathPoint& a, const PathPoint& b) {
        if (a.x != b.x || a.y != b.y) f(a, b);
    };
    for (std::size_t k = 1; k < path.points.size(); ++k) across(path.points[k - 1], path.points[k]);
    if (path.closed && path.points.size() > 2) across(path.points.back(), path.points.front());
}

// The deepest the paths go at each of their points.
std::map<Point, double> Deepest(const ToolPaths& paths) {
    std::map<Point, double> deepest;
    for (const ToolPath& path : paths)
        for (const PathPoint& p : path.points) {
            const auto [it, added] = deepest.try_emplace({p.x, p.y}, p.depth);
            if (!added) it->second = std::max(it->second, p.depth);
        }
    return deepest;
}

bool always(const ToolPath&) {
    return true;
}

struct GlyphCase {
    const char* name;
    const std::string* file;
    char32_t character;
    bool vcarve;
    // The paths it is cut in at an em of 12 mm: one for each separate part of the glyph, but
    // where a lift, a rapid and a plunge are quicker than a winding way along the groove.
    std::size_t paths;
};

class LinkedGlyph : public ::testing::TestWithParam<GlyphCase> {};

// Linked, a glyph's axis is cut as before: every segment, each point as deep, and no deeper
// anywhere; a segment is only run again after it was cut in the same path; each path starts
// at its shallow end; and the glyph is cut in few paths.
TEST_P(LinkedGlyph, CutsTheSameAxisInFewerPathsFromTheirShallowEnds) {
    const GlyphCase& c = GetParam();
    const GlyphContours contours = TraceGlyph(*c.file, 0, c.character, 100);
    ASSERT_FALSE(contours.empty());
    ToolPaths made = c.vcarve ? VCarvePaths(contours, {}) : CenterlinePaths(contours, {});
    ASSERT_GT(made.size(), 1u);
    LinkCosts costs;
    costs.mmPerPixel = 0.12;  // an em of 12 mm
    const ToolPaths linked = LinkAxisPaths(made, costs, always);

    std::set<Segment> madeSegments, linkedSegments;
    for (const ToolPath& path : made)
        ForEachSegment(path, [&](const PathPoint& a, const PathPoint& b) {
            madeSegments.insert(SegmentOf(a, b));
        });
    const std::map<Point, double> deepest = Deepest(made);
    for (const ToolPath& path : linked) {
        EXPECT_FALSE(path.closed);
        EXPECT_LE(path.points.front().depth, path.points.back().depth + 1e-9)
            << "a path starts at its deep end";
        ForEachSegment(path, [&](const PathPoint& a, const PathPoint& b) {
            const Segment s = SegmentOf(a, b);
            EXPECT_TRUE(madeSegments.contains(s)) << "a move off the axis";
            linkedSegments.insert(s);
        });
        for (const PathPoint& p : path.points)
            EXPECT_LE(p.depth, deepest.at({p.x, p.y}) + 1e-9) << "deeper than the groove";
    }
    EXPECT_EQ(linkedSegments, madeSegments);
    EXPECT_EQ(Deepest(linked), deepest);

    // A segment's first run in the linked paths is a cut at its own depths; later runs follow a
    // groove that is there already. So the first run of each segment must be the made one's.
    std::map<Segment, std::pair<double, double>> madeDepths;
    for (const ToolPath& path : made)
        ForEachSegment(path, [&](const PathPoint& a, const PathPoint& b) {
            const bool forward = Point{a.x, a.y} < Point{b.x, b.y};
            madeDepths.try_emplace(SegmentOf(a, b), forward ? a.depth : b.depth,
                                   forward ? b.depth : a.depth);
        });
    std::set<Segment> seen;
    for (const ToolPath& path : linked)
        ForEachSegment(path, [&](const PathPoint& a, const PathPoint& b) {
            const Segment s = SegmentOf(a, b);
            if (!seen.insert(s).second) return;
            const bool forward = Point{a.x, a.y} < Point{b.x, b.y};
            const auto [from, to] = madeDepths.at(s);
            EXPECT_NEAR(forward ? a.depth : b.depth, from, 1e-9);
            EXPECT_NEAR(forward ? b.depth : a.depth, to, 1e-9);
        });
    EXPECT_EQ(linked.size(), c.paths) << made.size() << " paths made";
}

INSTANTIATE_TEST_SUITE_P(Glyphs, LinkedGlyph,
                         ::testing::Values(GlyphCase{"VCarveH", &kDejaVuSans, U'H', true, 1},
                                           GlyphCase{"VCarveE", &kDejaVuSans, U'e', true, 1},
                                           GlyphCase{"VCarveW", &kDejaVuSans, U'W', true, 1},
                                           GlyphCase{"VCarveSun", &kUMing, U'日', true, 1},
                                           GlyphCase{"VCarveYu", &kUMing, U'宇', true, 2},
                                           GlyphCase{"CenterlineH", &kDejaVuSans, U'H', false, 1},
                                           GlyphCase{"CenterlineSun", &kUMing, U'日', false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A text's glyphs are linked each on its own, whichever core takes it: the text linked at once
// is its glyphs linked alone, in the text's order.
TEST(AxisLinkingTest, LinksEachGlyphOfATextOnItsOwnInTheTextsOrder) {
    LinkCosts costs;
    costs.mmPerPixel = 0.12;
    ToolPaths text, expected;
    std::size_t character = 0;
    for (const auto& [file, glyph] :
         {std::pair{&kUMing, U'宇'}, std::pair{&kDejaVuSans, U'e'}, std::pair{&kUMing, U'日'},
          std::pair{&kDejaVuSans, U'W'}, std::pair{&kUMing, U'宇'}}) {
        ToolPaths made = VCarvePaths(TraceGlyph(*file, 0, glyph, 100), {});
        ASSERT_GT(made.size(), 1u);
        for (ToolPath& path : made) path.character = character;
        ++character;
        const ToolPaths alone = LinkAxisPaths(made, costs, always);
        expected.insert(expected.end(), alone.begin(), alone.end());
        text.insert(text.end(), made.begin(), made.end());
    }
    EXPECT_EQ(LinkAxisPaths(text, costs, always), expected);
}

// A stroke with a short branch at its far end and one at its near end: once the stroke is cut,
// the near branch is reached along the groove when that is quicker than a lift, rapid and
// plunge, which depends on how long the groove is on the machine.
TEST(AxisLinkingTest, FollowsTheGrooveOnlyWhenQuickerThanALift) {
    ToolPaths made(3);
    made[0].points = {{0, 0, 0}, {100, 0, 0}};
    made[1].points = {{100, 0, 0}, {100, 5, 0}};
    made[2].points = {{0, 0, 0}, {0, 5, 0}};
    LinkCosts near, far;
    near.mmPerPixel = 0.01;  // a groove of 1 mm
    far.mmPerPixel = 1;      // a groove of 100 mm
    EXPECT_EQ(LinkAxisPaths(made, near, always).size(), 1u);
    EXPECT_EQ(LinkAxisPaths(made, far, always).size(), 2u);
}

// At a junction the tool takes the branch with least left beyond it first and comes back
// along that, not along the long one: a side branch near a long stroke's start is cut on the
// way, before the stroke, and nothing is run twice but the side branch.
TEST(AxisLinkingTest, CutsTheShortBranchesAtAJunctionFirst) {
    ToolPaths made(3);
    made[0].points = {{0, 0, 0}, {10, 0, 0}};
    made[1].points = {{10, 0, 0}, {100, 0, 0}};
    made[2].points = {{10, 0, 0}, {10, 5, 0}};
    LinkCosts costs;
    costs.mmPerPixel = 0.1;
    const ToolPaths linked = LinkAxisPaths(made, costs, always);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].points,
              (std::vector<PathPoint>{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 0, 0}, {100, 0, 0}}));
}

// A groove is weighed with its turns, each slowed to the speed the machine takes it at: a
// zigzag groove as long as a straight one is followed only where the straight one is, since
// the tool nearly stops at each of its corners.
TEST(AxisLinkingTest, WeighsTheGroovesTurns) {
    auto made = [](bool zigzag) {
        ToolPaths paths(3);
        for (int k = 0; k <= 10; ++k)
            paths[0].points.push_back(zigzag ? PathPoint{5.0 * k, k % 2 * 8.66, 0}
                                             : PathPoint{10.0 * k, 0, 0});
        const PathPoint end = paths[0].points.back();
        paths[1].points = {end, {end.x, end.y + 5, 0}};
        paths[2].points = {{0, 0, 0}, {0, -5, 0}};
        return paths;
    };
    LinkCosts costs;
    costs.mmPerPixel = 0.1;  // 10 mm of groove either way
    EXPECT_EQ(LinkAxisPaths(made(false), costs, always).size(), 1u);
    EXPECT_EQ(LinkAxisPaths(made(true), costs, always).size(), 2u);
}

// After a lift the tool goes to the start quickest to reach by a lift, rapid and plunge, in
// whichever order the glyph's paths come: a deeper end wins when it is near enough to make up
// for its longer plunge. From (10, 0) on the surface, at 1 mm a pixel on GRBL's defaults, a
// shallow end 7 mm away takes 3.46 s, one 2 mm deep and 2 mm away 3.09 s, one 4 mm deep 3.49 s;
// their other ends are deeper still.
TEST(AxisLinkingTest, StartsAfterALiftWhereTheLiftIsQuickest) {
    struct Case {
        double nearDepth;
        bool nearFirst;
        bool nearWins;
    };
    for (const Case& c :
         {Case{2, true, true}, Case{2, false, true}, Case{4, true, false}, Case{4, false, false}}) {
        auto pathOf = [](std::vector<PathPoint> points) {
            ToolPath path;
            path.points = std::move(points);
            path.depth = PathDepth::Varying;
            return path;
        };
        const ToolPath first = pathOf({{0, 0, 0}, {10, 0, 0}});
        const ToolPath near = pathOf({{12, 5, c.nearDepth + 3}, {12, 0, c.nearDepth}});
        const ToolPath far = pathOf({{17, 0, 0}, {20, 0, 1}});
        const ToolPaths made{first, c.nearFirst ? near : far, c.nearFirst ? far : near};
        const ToolPaths linked = LinkAxisPaths(made, {}, always);
        ASSERT_EQ(linked.size(), 3u) << c.nearDepth << c.nearFirst;
        EXPECT_EQ(linked[0].points.front(), first.points.front());
        const PathPoint second = linked[1].points.front(), third = linked[2].points.front();
        EXPECT_EQ(second, c.nearWins ? near.points.back() : far.points.front())
            << c.nearDepth << c.nearFirst;
        EXPECT_EQ(third, c.nearWins ? far.points.front() : near.points.back())
            << c.nearDepth << c.nearFirst;
    }
}

// V-carve paths start at their shallow end; passes of a group, paths the program leaves out and
// glyphs of one path are kept as they are.
TEST(AxisLinkingTest, KeepsPassesUnwrittenPathsAndLonePaths) {
    ToolPaths made(5);
    made[0].points = {{0, 0, 3}, {10, 0, 1}, {20, 0, 0}};
    made[0].depth = PathDepth::Varying;
    made[1].points = {{10, 0, 1}, {10, 10, 0}};
    made[1].depth = PathDepth::Varying;
    made[2].points = {{0, 0, 1}, {5, 0, 1}, {5, 5, 1}};
    made[2].closed = true;
    made[2].group = 1;
    made[2].depth = PathDepth::Varying;
    made[3].points = {{9000, 0, 0}, {9010, 0, 0}};
    made[3].depth = PathDepth::Varying;
    made[4].points = {{50, 0, 0}, {60, 0, 2}};
    made[4].depth = PathDepth::Varying;
    made[4].character = 1;
    const ToolPaths linked =
        LinkAxisPaths(made, {}, [](const ToolPath& path) { return path.points.front().x < 5000; });
    ASSERT_EQ(linked.size(), 4u);
    // From a shallow end, (10, 10), through the junction to the deep end, back along the
    // groove and on to the other shallow end: quicker than a lift from 3 mm deep.
    EXPECT_EQ(linked[0].points,
              (std::vector<PathPoint>{{10, 10, 0}, {10, 0, 1}, {0, 0, 3}, {10, 0, 1}, {20, 0, 0}}));
    EXPECT_EQ(linked[1], made[2]);
    EXPECT_EQ(linked[2], made[3]);
    EXPECT_EQ(linked[3], made[4]);
}

// A V-carve branch out to the outline is left out when the cut it adds reaches no further than
// the trim beyond the junction's own cut (with a 90° bit, a reach as wide as the depth): a
// flattened round end's branches are, a corner's is not. A junction keeps one chain, so a star
// of such branches still cuts its middle; and a centre line, whose groove is as wide
// everywhere, is never trimmed.
TEST(AxisLinkingTest, LeavesOutBranchesThatCutNoFurtherThanTheTrim) {
    auto pathOf = [](std::vector<PathPoint> points, PathDepth depth = PathDepth::Varying) {
        ToolPath path;
        path.points = std::move(points);
        path.depth = depth;
        return path;
    };
    LinkCosts costs;
    costs.branchTrim = 0.01;
    // Another glyph sets the extents, far around this one's.
    ToolPath other = pathOf({{-20, -20, 0}, {20, 20, 0}});
    other.character = 1;
    // A stroke from (-10, 0) ending at (0, 0) with a reach of 1, and three branches from there.
    const ToolPaths made{other, pathOf({{-10, 0, 0}, {-5, 0, 1}, {0, 0, 1}}),
                         pathOf({{0, 0, 1}, {1.008, 0, 0}}),  // 0.008 beyond: left out
                         pathOf({{0, 0, 1}, {0.5, 0.5, 0.3}, {0.7, 0.7, 0}}),  // within
                         pathOf({{0, 0, 1}, {-0.8, 0.8, 0}})};  // a corner, 0.13 beyond
    auto cut = [](const ToolPaths& paths) {
        std::set<Point> points;
        for (const ToolPath& path : paths)
            for (const PathPoint& p : path.points) points.insert({p.x, p.y});
        return points;
    };
    const std::set<Point> kept = cut(LinkAxisPaths(made, costs, always));
    EXPECT_FALSE(kept.contains({1.008, 0}));
    EXPECT_FALSE(kept.contains({0.7, 0.7}));
    EXPECT_TRUE(kept.contains({-0.8, 0.8}));
    EXPECT_TRUE(kept.contains({-10, 0}));

    // A branch whose middle bulges beyond the junction's reach is kept, though its end is not.
    const ToolPaths bulge{other, made[1], pathOf({{0, 0, 1}, {0.5, 0, 0.6}, {1.0, 0, 0}})};
    EXPECT_TRUE(cut(LinkAxisPaths(bulge, costs, always)).contains({1.0, 0}));

    // A flat tip widens every point's cut alike; a narrower bit's depth reaches less far.
    LinkCosts narrow = costs;
    narrow.bitTangent = 0.5;  // the branch's end now lies 0.5 beyond the junction's reach
    EXPECT_TRUE(cut(LinkAxisPaths(made, narrow, always)).contains({1.008, 0}));
    LinkCosts tipped = costs;
    tipped.tipHalf = 0.2;
    EXPECT_FALSE(cut(LinkAxisPaths(made, tipped, always)).contains({1.008, 0}));

    const ToolPaths star{other, pathOf({{0, 0, 1}, {1.005, 0, 0}}),
                         pathOf({{0, 0, 1}, {-1.005, 0, 0}}), pathOf({{0, 0, 1}, {0, 1.005, 0}})};
    const ToolPaths starLinked = LinkAxisPaths(star, costs, always);
    ASSERT_FALSE(starLinked.empty());
    EXPECT_TRUE(cut(starLinked).contains({0, 0}));

    ToolPaths lines = made;
    for (ToolPath& path : lines) path.depth = PathDepth::Engraving;
    EXPECT_EQ(cut(LinkAxisPaths(lines, costs, always)), cut(made));

    // Nor is a branch whose end sets the extents: they stay as they are.
    const ToolPaths alone(made.begin() + 1, made.end());
    EXPECT_TRUE(cut(LinkAxisPaths(alone, costs, always)).contains({1.008, 0}));
}

// The issue's two jobs, under the short order: no more plunges than the best-known free
// peer's programs (17 and 38), and at most 0.7 of their time on GRBL's defaults (3.126 and
// 8.746 minutes, the peer's programs reckoned by MachineMinutes from 2 mm up).
struct PeerJob {
    const char* name;
    const std::string* file;
    const char* text;
    std::size_t peerPlunges;
    double peerMinutes;
};

class PeerJobs : public ::testing::TestWithParam<PeerJob> {};

TEST_P(PeerJobs, PlungeNoMoreThanThePeer) {
    const PeerJob& job = GetParam();
    OutlineSource source(*job.file);
    TextPaths paths;
    auto plunges = [&](PathOrder order) {
        return Plunges(RunPeerJob(source, paths, job.text, order).program.text);
    };
    const std::size_t asIs = plunges(PathOrder::AsIs);
    const std::size_t linked = plunges(PathOrder::Short);
    EXPECT_LE(linked, job.peerPlunges) << "as is: " << asIs;
}

TEST_P(PeerJobs, TakeAtMostSevenTenthsOfThePeersTime) {
    const PeerJob& job = GetParam();
    OutlineSource source(*job.file);
    TextPaths paths;
    for (bool arcs : {false, true}) {
        const std::string program =
            RunPeerJob(source, paths, job.text, PathOrder::Short, arcs).program.text;
        EXPECT_LE(MachineMinutes(program, {}, 2), 0.7 * job.peerMinutes) << "arcs " << arcs;
    }
}

// The run weighs a lift against a way along the groove on its own machine: one whose rapids
// and lifts are quick lifts where GRBL's defaults follow the groove, one whose lifts are slow
// lifts no more than they do; and each program is the quicker of the two on the machine it
// was linked for.
TEST_P(PeerJobs, LinksOnTheRunsMachine) {
    const PeerJob& job = GetParam();
    OutlineSource source(*job.file);
    TextPaths paths;
    const MachineLimits grbl;
    MachineLimits quick;
    quick.maxRate = {5000, 5000, 5000};
    quick.acceleration = {500, 500, 500};
    MachineLimits slowLifts = grbl;
    slowLifts.maxRate[2] = 50;
    auto program = [&](const MachineLimits& machine) {
        return RunPeerJob(source, paths, job.text, PathOrder::Short, false, machine).program.text;
    };
    const std::string onGrbl = program(grbl), onQuick = program(quick);
    EXPECT_GT(Plunges(onQuick), Plunges(onGrbl));
    EXPECT_LE(Plunges(program(slowLifts)), Plunges(onGrbl));
    EXPECT_LT(MachineMinutes(onQuick, quick, 2), MachineMinutes(onGrbl, quick, 2));
    EXPECT_LT(MachineMinutes(onGrbl, grbl, 2), MachineMinutes(onQuick, grbl, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Issue, PeerJobs,
    ::testing::Values(PeerJob{"HelloWorld", &kDejaVuSans, "Hello, World!", 17, 3.126},
                      PeerJob{"TenCjk", &kUMing, "天地玄黄宇宙洪荒日月", 38, 8.746}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scrivafresa
