#include "generation/program/toolpath_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/program/job_figures.h"
#include "generation/program/machine_profile.h"
#include "tests/core/program_fixtures.h"

namespace scrivafresa {
namespace {

using ::testing::ElementsAre;

using test_support::kClose;
using test_support::LinesOf;

ToolPath Centerline(std::vector<PathPoint> points, bool closed = false, std::size_t character = 0) {
    return ToolPath{std::move(points), closed, PathDepth::Engraving, 0, character};
}

ToolPath VCarve(std::vector<PathPoint> points, bool closed = false, std::size_t character = 0) {
    return ToolPath{std::move(points), closed, PathDepth::Varying, 0, character};
}

// An arc's bulge reaches past every point it passes through: the extents and the job's box
// hold its rightmost point (within the rounding of the arc's centre), whether the arc was fitted to
// points or to the font's curve.
struct BulgeCase {
    std::string name;
    ToolPath path;
    PathScale scale;
};

void PrintTo(const BulgeCase& c, std::ostream* os) {
    *os << c.name;
}

class ArcBulge : public ::testing::TestWithParam<BulgeCase> {};

TEST_P(ArcBulge, SetsTheExtents) {
    const BulgeCase& c = GetParam();
    const EngravingProgram program = GeneratePathProgram({c.path}, {100, 3, -2}, c.scale, 10000);
    ASSERT_NE(program.text.find("\r\nG2 X"), std::string::npos);
    // The circle's rightmost point, x 90, is half a unit beyond every point.
    EXPECT_NEAR(double(program.box.maxX), 9000, 2);
    EXPECT_NEAR(double(MeasureExtents(program).maxX), 9000, 2);
}

// Points about (50, 50), radius 40 (y downward), from angle `from` to `to` (y upward).
std::vector<PathPoint> Around(double from, double to, int pieces) {
    std::vector<PathPoint> points;
    for (int k = 0; k <= pieces; ++k) {
        const double a = from + (to - from) * k / pieces;
        points.push_back({50 + 40 * std::cos(a), 50 - 40 * std::sin(a)});
    }
    return points;
}

BulgeCase FittedToCurve() {
    // A quarter of the circle about its rightmost point, as a cubic, flattened to its ends.
    constexpr double pi = std::numbers::pi;
    const double k = 4.0 / 3 * std::tan(pi / 8) * 40;
    ToolPath path = Centerline(Around(pi / 4, -pi / 4, 1));
    // Along the tangent, the way the path runs (clockwise).
    auto along = [k](double a, double sign) {
        return PathPoint{50 + 40 * std::cos(a) + sign * k * std::sin(a),
                         50 - (40 * std::sin(a) - sign * k * std::cos(a))};
    };
    path.curves.push_back(
        {0, 1, {path.points[0], along(pi / 4, 1), along(-pi / 4, -1), path.points[1]}, 3});
    return {
        "FittedToCurve", path,
        PathScale{.stepsPerPixel = 100, .decimals = 2, .arcTolerance = 5, .arcsOnCurves = true}};
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcBulge,
    ::testing::Values(
        // Seven chords over half a circle stray a unit from it: within the tolerance.
        BulgeCase{"FittedToPoints",
                  Centerline(Around(std::numbers::pi / 2, -std::numbers::pi / 2, 7)),
                  PathScale{.stepsPerPixel = 100, .decimals = 2, .arcTolerance = 150}},
        FittedToCurve()),
    [](const auto& info) { return info.param.name; });

TEST(PathProgramTest, ACenterlinePathCutsAtTheEngravingDepthAndAClosedOneReturnsToItsStart) {
    const ToolPaths paths = {Centerline({{1.234, 2}, {1.236, 3.5}}),
                             Centerline({{10, 10}, {20, 10}, {20, 0}}, true)};
    const EngravingProgram program = GeneratePathProgram(paths, {100, 3, -2}, 1000);
    EXPECT_THAT(LinesOf(program),
                ElementsAre("G0 Z3", "G0 X1.23 Y8.00 ", "G1 Z-2", "G1 X1.24 Y6.50 ",  //
                            "G0 Z3", "G0 X10.00 Y0.00 ", "G1 Z-2", "G1 X20.00 Y0.00 ",
                            "G1 X20.00 Y10.00 ", "G1 X10.00 Y0.00 "));
    EXPECT_EQ(program.extents, "-x=0 -y=0 x=20 y=10");
    EXPECT_EQ(program.charactersLeftOut, 0u);
}

TEST(PathProgramTest, AVCarvePathPlungesToItsFirstDepthAndCutsWithAZOnEveryMove) {
    // Scale 150: a pixel is 1.5 program units, depths as well as X and Y.
    const ToolPaths paths = {VCarve({{2, 4, 0.352}, {3, 4, 1}, {3, 4, 1}, {3, 4, 0}}, true)};
    const EngravingProgram program = GeneratePathProgram(paths, {150, 2, -1}, 600);
    EXPECT_THAT(LinesOf(program),
                ElementsAre("G0 Z2", "G0 X3.00 Y0.00 ", "G1 Z-0.53", "G1 X4.50 Y0.00 Z-1.50 ",
                            "G1 X4.50 Y0.00 Z0.00 ", "G1 X3.00 Y0.00 Z-0.53 "));
    EXPECT_TRUE(program.text.ends_with("G1 X3.00 Y0.00 Z-0.53 \r\n"));
    // Each stroke carries the depth it cuts at, in hundredths.
    ASSERT_EQ(program.strokes.size(), 4u);
    EXPECT_EQ(program.strokes[0],
              (PreviewStroke{3, 6, kColorBlue, StrokeKind::Travel, 1, 300, 0, 53}));
    EXPECT_EQ(program.strokes[1],
              (PreviewStroke{4, 6, kColorRed, StrokeKind::Cut, 3, 450, 0, 150}));
    EXPECT_EQ(program.strokes[3].depth, 53);
}

TEST(PathProgramTest, ControllerWordsFramePathsAsTheyFrameTheOutline) {
    const ToolPaths paths = {VCarve({{0, 0, 0.5}, {1, 0, 0.25}})};
    ControllerWords controller;
    controller.feed = 300000;
    controller.plungeFeed = 90000;
    controller.spindleSpeed = 9000000;
    const EngravingProgram program = GeneratePathProgram(paths, {100, 2, -1}, 0, controller);
    EXPECT_THAT(LinesOf(program),
                ElementsAre("G90", "G94", "G21", "M3 S9000", "G4 P2", "G0 Z2", "G0 X0.00 Y0.00 ",
                            "G1 Z-0.50 F90", "G1 X1.00 Y0.00 Z-0.25 F300", "G0 Z2", "M5", "M2"));
}

// With a unit size, the scale's steps and the size's heights: every number to its last decimal.
TEST(PathProgramTest, AUnitSizeWritesItsHeightsAndPointsInItsOwnSteps) {
    ProgramSettings settings;
    settings.unitSize = UnitSize{3, 10'000, 1'500, -250};
    const PathScale scale{10'000.0 / 48, 3};  // a 48-pixel em 10 units tall
    const ToolPaths paths = {Centerline({{0, 0}, {24, 48}}), VCarve({{48, 0, 4.8}, {0, 0, 2.4}})};
    const EngravingProgram program = GeneratePathProgram(paths, settings, scale, 10'000);
    EXPECT_THAT(LinesOf(program),
                ElementsAre("G0 Z1.500", "G0 X0.000 Y10.000 ", "G1 Z-0.250", "G1 X5.000 Y0.000 ",
                            "G0 Z1.500", "G0 X10.000 Y10.000 ", "G1 Z-1.000",
                            "G1 X0.000 Y10.000 Z-0.500 "));
    EXPECT_EQ(program.decimals, 3);
    EXPECT_EQ(program.extents, "-x=0 -y=0 x=10 y=10");
    EXPECT_EQ(program.strokes[1].programX, 5000);

    ControllerWords controller;
    controller.feed = 300000;
    controller.spindleSpeed = 9000000;
    controller.spindleWait = 1500;
    EXPECT_THAT(LinesOf(GeneratePathProgram(paths, settings, scale, 10'000, controller)),
                ::testing::IsSupersetOf({"M3 S9000", "G4 P1.5", "G0 Z1.500", "M5", "M2"}));
}

// Nothing to cut: no spindle start, no move, only a program end the controller accepts.
TEST(PathProgramTest, ControllerWordsAroundNothingToCutOnlyEnd) {
    ControllerWords controller;
    controller.feed = 300000;
    controller.spindleSpeed = 9000000;
    const ToolPaths beyond = {Centerline({{6000, 1}, {6001, 1}})};
    for (const ToolPaths& paths : {ToolPaths{}, beyond})
        EXPECT_THAT(LinesOf(GeneratePathProgram(paths, {100, 2, -1}, 0, controller)),
                    ElementsAre("G90", "G94", "G21", "M2"));
}

TEST(PathProgramTest, NoPathsWriteNothing) {
    const EngravingProgram program = GeneratePathProgram({}, {}, 4000);
    EXPECT_EQ(program.text, "");
    EXPECT_EQ(program.extents, "-x=0 -y=0 x=0 y=0");
    EXPECT_TRUE(program.strokes.empty());
}

// A path that follows the square's outline lands exactly on the outline program's moves, and
// a path that never reaches the square's lowest side still uses the square's flip.
TEST(PathProgramTest, PathsAreWrittenInTheOutlineProgramsFrame) {
    const TextOutline square = {
        {10, 20, PT_MOVETO}, {30, 20, PT_LINETO}, {30, 40, PT_LINETO}, {10, 40, kClose}};
    for (int scale : {1, 37, 100, 500}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const ProgramSettings settings{scale, 2, -1};
        const EngravingProgram outline = GenerateProgram(square, settings);
        const std::int64_t flip = OutlineFlip(square, scale);
        const EngravingProgram along = GeneratePathProgram(
            {Centerline({{10, 20}, {30, 20}, {30, 40}, {10, 40}}, true)}, settings, flip);
        EXPECT_EQ(along.text, outline.text);
        EXPECT_EQ(along.extents, outline.extents);

        const EngravingProgram inside =
            GeneratePathProgram({Centerline({{20, 20}, {20, 30}})}, settings, flip);
        EXPECT_EQ(inside.strokes.front().programY, 20 * scale);
        EXPECT_EQ(inside.strokes.back().programY, 10 * scale);
    }
}

TEST(PathProgramTest, TheFlipIsTheLowestWrittenOutlinePointAndNeverAboveTheOrigin) {
    EXPECT_EQ(OutlineFlip({{1, 7, PT_MOVETO}, {2, 5000, PT_LINETO}, {3, 9, kClose}}, 100), 900);
    EXPECT_EQ(OutlineFlip({{1, -7, PT_MOVETO}, {2, -3, kClose}}, 100), 0);
    EXPECT_EQ(OutlineFlip({}, 100), 0);
}

struct LimitCase {
    std::string name;
    ToolPaths paths;
    std::size_t writtenPaths;
    std::size_t leftOutCharacters;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class PathLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PathLimit, LeavesOutWholePathsThatReachTheLimitAndCountsTheirCharacters) {
    const LimitCase& c = GetParam();
    const EngravingProgram program = GeneratePathProgram(c.paths, {100, 2, -1}, 0);
    std::size_t travels = 0;
    for (const PreviewStroke& s : program.strokes) travels += s.kind == StrokeKind::Travel;
    EXPECT_EQ(travels, c.writtenPaths);
    EXPECT_EQ(program.charactersLeftOut, c.leftOutCharacters);
    // What is left out leaves no trace in the extents either.
    EXPECT_LT(program.box.maxX, 500000);
    EXPECT_LT(program.box.maxY, 500000);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Limit, PathLimit,
    ::testing::Values(
        LimitCase{"just_inside", {Centerline({{4999.99, 1}, {1, 4999.99}})}, 1, 0},
        LimitCase{
            "last_point_at_x_limit", {Centerline({{1, 1}, {2, 1}, {5000, 1}}, false, 3)}, 0, 1},
        LimitCase{"first_point_at_y_limit", {VCarve({{1, 5000, 1}, {1, 1, 1}})}, 0, 1},
        LimitCase{
            "one_character_counted_once",
            {Centerline({{6000, 1}, {1, 1}}, false, 2), Centerline({{1, 1}, {2, 2}}, false, 2),
             Centerline({{1, 7000}, {1, 1}}, true, 2), Centerline({{5001, 1}}, false, 4)},
            1,
            2},
        LimitCase{"broken_point", {Centerline({{1, kNaN}, {1, 1}}), VCarve({{1, 1, kNaN}})}, 0, 1}),
    [](const auto& info) { return info.param.name; });

// The rapids reckoned from the paths add up, to the last bit, to what a reader of the written
// program sums: every point rounded as it is written, lifts and plunges to the heights as
// written. The paths' points lie between steps, so that a reckoning from the points as made
// would differ.
struct RapidsCase {
    std::string name;
    ToolPaths paths;
    ProgramSettings settings;
    PathScale scale;
    std::int64_t flip = 0;
    std::optional<ControllerWords> controller;
};

void PrintTo(const RapidsCase& c, std::ostream* os) {
    *os << c.name;
}

class RapidReckoning : public ::testing::TestWithParam<RapidsCase> {};

TEST_P(RapidReckoning, AddsUpAsTheWrittenProgramReadsBack) {
    const RapidsCase& c = GetParam();
    const ControllerWords* controller = c.controller ? &*c.controller : nullptr;
    const EngravingProgram program =
        controller ? GeneratePathProgram(c.paths, c.settings, c.scale, c.flip, *controller)
                   : GeneratePathProgram(c.paths, c.settings, c.scale, c.flip);
    const double read = MeasureProgram(program.text, 0).rapidLength;
    ASSERT_GT(read, 0);
    const std::optional<double> reckoned =
        PathProgramRapidLength(c.paths, c.settings, c.scale, c.flip, controller);
    ASSERT_TRUE(reckoned.has_value());
    EXPECT_EQ(*reckoned, read);
}

ControllerWords Controller(std::string_view machine = "grbl") {
    ControllerWords controller;
    controller.feed = 300000;
    controller.spindleSpeed = 9000000;
    controller.machine = *FindMachineProfile(machine);
    return controller;
}

// A varied job: open and closed paths, at the engraving depth and at varying depths, a path of
// one point, a point that rounds onto the one before, and a path beyond the point limit.
ToolPaths MixedPaths() {
    return {Centerline({{1.234, 2.345}, {7.891, 3.219}, {5.555, 9.876}}),
            VCarve({{12.3456, 4.4444, 0.3333}, {15.6789, 8.1234, 0.7777}}),
            Centerline({{20.111, 1.777}, {24.999, 1.777}, {22.5, 6.001}}, true),
            VCarve({{3.001, 12.005, 0.1234}, {3.0012, 12.0049, 0.1236}, {9.4, 14.2, 0.0101}}, true),
            Centerline({{6000, 1}, {1, 1}}),
            VCarve({{30.4444, 20.5555, 1.2345}}),
            Centerline({{0.004, 0.004}, {0.006, 0.004}, {11.1111, 0.5}})};
}

// The same with arcs to fit: a helix, and a closed stadium begun halfway round one end, which
// the writer begins where that end's arc starts so that the end is one arc.
ToolPaths ArcPaths() {
    ToolPaths paths = MixedPaths();
    auto around = [](double cx, double from, double to, ToolPath& path) {
        for (int k = 0; k <= 8; ++k) {
            const double a = (from + (to - from) * k / 8) * std::numbers::pi / 180;
            path.points.push_back({cx + 20 * std::cos(a), 50 - 20 * std::sin(a)});
        }
    };
    ToolPath stadium = Centerline({}, true);
    around(30, 180, 270, stadium);
    around(70, 270, 450, stadium);
    around(30, 90, 180, stadium);
    stadium.points.pop_back();
    paths.push_back(stadium);
    ToolPath helix = VCarve(Around(std::numbers::pi / 2, -std::numbers::pi / 2, 12));
    for (std::size_t k = 0; k < helix.points.size(); ++k) helix.points[k].depth = 0.25 * double(k);
    paths.push_back(helix);
    return paths;
}

ProgramSettings InUnits(int decimals, std::int64_t travel, std::int64_t depth) {
    ProgramSettings settings;
    settings.unitSize = UnitSize{decimals, 10'000, travel, depth};
    return settings;
}

const PathScale kMillimetres{10'000.0 / 48, 3};  // a 48-pixel em 10 mm tall
const PathScale kInches{10'000.0 / 48, 4};       // a 48-pixel em 1 in tall

PathScale WithArcs(PathScale scale) {
    scale.arcTolerance = 20;
    return scale;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RapidReckoning,
    ::testing::Values(
        RapidsCase{"pixel_scale", MixedPaths(), {100, 3, -2}, {100, 2}, 2000, std::nullopt},
        RapidsCase{"odd_pixel_scale", MixedPaths(), {37, 5, -1}, {37, 2}, 1234, std::nullopt},
        RapidsCase{"millimetres", MixedPaths(), InUnits(3, 1'500, -250), kMillimetres, 5000,
                   std::nullopt},
        RapidsCase{"inches", MixedPaths(), InUnits(4, 1'234, -123), kInches, 50'000, std::nullopt},
        RapidsCase{"controller", MixedPaths(), InUnits(3, 2'000, -100), kMillimetres, 5000,
                   Controller()},
        RapidsCase{"laser", MixedPaths(), InUnits(3, 2'000, -100), kMillimetres, 5000,
                   Controller("laser")},
        RapidsCase{"arcs", ArcPaths(), InUnits(3, 1'500, -250), WithArcs(kMillimetres), 5000,
                   Controller()},
        RapidsCase{"arcs_at_pixel_scale",
                   ArcPaths(),
                   {100, 3, -2},
                   WithArcs({100, 2}),
                   2000,
                   std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Where the writing alone knows the rapids, there is no reckoning.
TEST(RapidReckoning, NoneWhereOnlyTheWritingTells) {
    const ProgramSettings settings = InUnits(3, 1'500, -250);
    ControllerWords parks = Controller();
    parks.machine.endCode = {"G0 Z10", "G0 X0 Y0", "M2"};
    ControllerWords starts = Controller();
    starts.machine.startCode = {"G90", "G0 Z5"};
    for (const ControllerWords& controller : {parks, starts})
        EXPECT_FALSE(
            PathProgramRapidLength(MixedPaths(), settings, kMillimetres, 5000, &controller));
    PathScale onCurves = WithArcs(kMillimetres);
    onCurves.arcsOnCurves = true;
    EXPECT_FALSE(PathProgramRapidLength(MixedPaths(), settings, onCurves, 5000));
    // Words that move nothing are no hindrance.
    ControllerWords plain = Controller();
    plain.machine.startCode = {"G90 G21", "(Zero the tool first)"};
    EXPECT_TRUE(PathProgramRapidLength(MixedPaths(), settings, kMillimetres, 5000, &plain));
}

}  // namespace
}  // namespace scrivafresa
