// The two halves of a V-carve inlay: the pocket, capped at the inlay depth, and the plug that
// carves around the mirrored letters, which must meet the pocket's letters where the plug's
// carving starts; and the options the halves refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"
#include "tests/support/program_moves.h"

namespace scrivafresa {

using namespace test_support;

namespace {

struct Point {
    double x = 0, y = 0, z = 0;
};

// Each feed move as its start and end, Z-only moves included.
std::vector<std::pair<Point, Point>> FeedsOf(const std::string& program) {
    std::vector<std::pair<Point, Point>> feeds;
    for (const auto& move : test_support::MovesOf(program))
        if (move.kind == test_support::MoveKind::Line)
            feeds.emplace_back(Point{move.from.x, move.from.y, move.from.z},
                               Point{move.to.x, move.to.y, move.to.z});
    return feeds;
}

// The points the bit passes through while feeding, every 0.05 mm or closer.
std::vector<Point> CutPoints(const std::string& program) {
    std::vector<Point> points;
    for (const auto& [a, b] : FeedsOf(program)) {
        if (a.x == b.x && a.y == b.y) {
            points.push_back(b);  // a plunge, from above the work
            continue;
        }
        const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.05);
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
        }
    }
    return points;
}

struct Box {
    double left, bottom, right, top;
    double Distance(double x, double y) const {
        return std::hypot(std::max({left - x, 0.0, x - right}),
                          std::max({bottom - y, 0.0, y - top}));
    }
};

// "L" of a 10 mm em: a stem 3 wide and 10 high and a foot 8 wide and 2.5 high, centred on X0
// Y0 by --origin center; `mirrored` about X 0, as the plug's.
std::vector<Box> LetterL(bool mirrored) {
    std::vector<Box> parts = {{-4, -5, -1, 5}, {-4, -5, 4, -2.5}};
    if (mirrored)
        for (Box& b : parts) b = {-b.right, b.bottom, -b.left, b.top};
    return parts;
}

double DistanceToLetter(const std::vector<Box>& parts, double x, double y) {
    double d = 1e9;
    for (const Box& b : parts) d = std::min(d, b.Distance(x, y));
    return d;
}

// Points 0.1 mm from the edges of the letter's parts, outside the letter (`outside`) or inside it.
std::vector<Point> BesideEdges(const std::vector<Box>& parts, bool outside) {
    std::vector<Point> points;
    const double o = outside ? 0.1 : -0.1;
    for (const Box& b : parts)
        for (double t = 0.15; t <= 0.85; t += 0.05) {
            const double x = b.left + t * (b.right - b.left), y = b.bottom + t * (b.top - b.bottom);
            for (const Point& p : {Point{b.left - o, y}, Point{b.right + o, y},
                                   Point{x, b.bottom - o}, Point{x, b.top + o}}) {
                const double d = DistanceToLetter(parts, p.x, p.y);
                if (outside ? d > 0.09 : d == 0) points.push_back(p);
            }
        }
    return points;
}

class InlayTest : public CommandLineTest {
  protected:
    std::string LFont() const {
        CraftedFont font;
        // Clockwise, as TrueType winds filled contours.
        font.characters.push_back(
            {U'L', {{{{0, 0}, {0, 1000}, {300, 1000}, {300, 250}, {800, 250}, {800, 0}}}, 900}});
        return WriteFont(font, folder_ / "l.ttf").string();
    }

    // The program on standard output: empty when it is written to a file.
    std::string Program(const std::vector<std::string>& options) const {
        std::vector<std::string> arguments = {"--font-file",   LFont(), "--feed",     "300",
                                              "--text-height", "10",    "--strategy", "vcarve",
                                              "--origin",      "center"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("L");
        const ProcessResult r = Run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

// The pocket is the V-carve capped at the inlay depth: no deeper anywhere, the same cut
// wherever the V-carve is shallower, and every part of the letter carved at the surface.
TEST_F(InlayTest, PocketIsTheVCarveCappedAtTheInlayDepth) {
    const std::string pocket = Program({"--inlay", "pocket", "--inlay-depth", "0.8"});
    const std::string carved = Program({});
    std::set<std::tuple<double, double, double>> pocketPoints;
    double deepest = 0;
    for (const auto& [a, b] : FeedsOf(pocket)) {
        pocketPoints.insert({b.x, b.y, b.z});
        deepest = std::min(deepest, b.z);
    }
    EXPECT_NEAR(deepest, -0.8, 1e-9);
    std::size_t shallower = 0;
    for (const auto& [a, b] : FeedsOf(carved))
        if (b.z > -0.8 + 1e-6) {
            ++shallower;
            EXPECT_TRUE(pocketPoints.contains({b.x, b.y, b.z})) << b.x << " " << b.y << " " << b.z;
        }
    EXPECT_GT(shallower, 4u);
    const std::vector<Point> cuts = CutPoints(pocket);
    const std::vector<Box> letter = LetterL(false);
    for (const Point& p : BesideEdges(letter, false)) {
        const bool reached = std::any_of(cuts.begin(), cuts.end(), [&](const Point& c) {
            return std::hypot(c.x - p.x, c.y - p.y) <= -c.z + 0.01;  // a 90° cone
        });
        EXPECT_TRUE(reached) << "uncarved inside the letter at " << p.x << " " << p.y;
    }
}

// With an end mill, the floor around the letters is its own program's, written beside the
// V-bit's: flat at the plug's full depth, in passes with --step-down, its edge no nearer the
// letters than the V-bit's cut at that depth reaches, nor nearer the border than the V-bit's
// reach at the surface; the V-bit then leaves the floor to it.
TEST_F(InlayTest, EndMillClearsTheFloorOffTheFlanksWithinTheBorder) {
    const std::vector<std::string> plug = {"--inlay",     "plug", "--border",      "4",
                                           "--step-down", "0.5",  "--inlay-depth", "1",
                                           "--glue-gap",  "0.3",  "--plug-start",  "0.4"};
    std::vector<std::string> milled = plug;
    milled.insert(milled.end(), {"--clear-tool", "1.2", "-o", "plug.gc"});
    EXPECT_EQ(Program(milled), "");
    const std::string beside = ReadFile(folder_ / "plug.gc");
    const std::string floor = ReadFile(folder_ / "plug.clear.gc");
    EXPECT_LT(FeedsOf(beside).size(), FeedsOf(Program(plug)).size())
        << "the V-bit still clears the floor";

    const double start = 0.4, depth = 1, radius = 0.6;
    const std::vector<Box> letter = LetterL(true);
    const Box border{-8, -9, 8, 9};
    std::set<double> depths;
    for (const Point& p : CutPoints(floor)) {
        if (p.z >= 0) continue;
        depths.insert(-p.z);
        ASSERT_LE(-p.z, start + depth + 1e-9);
        ASSERT_GE(DistanceToLetter(letter, p.x, p.y), depth + radius - 0.01)
            << "touches a flank at " << p.x << " " << p.y;
        const double inside = start + depth + radius - 0.01;  // the V-bit's reach, and the mill's
        ASSERT_TRUE(p.x - inside >= border.left && p.x + inside <= border.right &&
                    p.y - inside >= border.bottom && p.y + inside <= border.top)
            << "beyond the border at " << p.x << " " << p.y;
    }
    EXPECT_EQ(depths, (std::set<double>{0.5, 1, 1.4}));
}

// A floor too narrow for the end mill everywhere is said to be so, not left silently uncut.
TEST_F(InlayTest, EndMillTooWideForTheFloorIsNoted) {
    const ProcessResult r =
        Run({"--font-file", LFont(), "--feed", "300", "--text-height", "10", "--strategy", "vcarve",
             "--inlay", "plug", "--border", "3.5", "--clear-tool", "3", "-o", "plug.gc", "L"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: no part of the plug's floor is wide enough for the 3 end mill: "
                         "plug.clear.gc cuts nothing"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(folder_ / "plug.clear.gc").find("G1 "), std::string::npos);
}

struct PlugCase {
    std::string name;
    std::vector<std::string> options;
    double start, depth;   // the plug's start and its V depth below it
    double reachPerDepth;  // the cone's radius per depth: the tangent of half the bit's angle
    bool floorCleared;     // the area is wide enough for a floor at the full depth
};

void PrintTo(const PlugCase& c, std::ostream* os) {
    *os << c.name;
}

class PlugCarving : public InlayTest, public ::testing::WithParamInterface<PlugCase> {};

// The plug's cuts lie between its start and its full depth; at the start the bit's cone meets
// the mirrored letter on every side without entering it, and at the surface reaches no
// farther than the border (4 mm around the letter).
TEST_P(PlugCarving, MeetsTheMirroredLetterAtItsStart) {
    const PlugCase& c = GetParam();
    std::vector<std::string> options = {"--inlay", "plug", "--border", "4"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const std::vector<Point> cuts = CutPoints(Program(options));
    ASSERT_FALSE(cuts.empty());
    const std::vector<Box> letter = LetterL(true);
    const Box border{-8, -9, 8, 9};
    const double eps = 0.004;
    double deepest = 0;
    for (const Point& p : cuts) {
        const double depth = -p.z;
        deepest = std::max(deepest, depth);
        ASSERT_GE(depth, c.start - eps) << p.x << " " << p.y;
        ASSERT_LE(depth, c.start + c.depth + eps) << p.x << " " << p.y;
        const double atStart = (depth - c.start) * c.reachPerDepth;
        // The axis's curves are sampled within a few thousandths.
        ASSERT_GE(DistanceToLetter(letter, p.x, p.y), atStart - 0.01)
            << "enters the letter at " << p.x << " " << p.y << " " << p.z;
        const double atSurface = depth * c.reachPerDepth;
        ASSERT_TRUE(p.x - atSurface >= border.left - eps && p.x + atSurface <= border.right + eps &&
                    p.y - atSurface >= border.bottom - eps && p.y + atSurface <= border.top + eps)
            << "cuts beyond the border at " << p.x << " " << p.y << " " << p.z;
    }
    if (c.floorCleared)
        EXPECT_NEAR(deepest, c.start + c.depth, eps) << "the floor cleared at the full depth";
    else
        EXPECT_LT(deepest, c.start + c.depth - 0.5);
    for (const Point& p : BesideEdges(letter, true)) {
        const bool reached = std::any_of(cuts.begin(), cuts.end(), [&](const Point& q) {
            return std::hypot(q.x - p.x, q.y - p.y) <= (-q.z - c.start) * c.reachPerDepth + 0.01;
        });
        EXPECT_TRUE(reached) << "uncarved beside the letter at " << p.x << " " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plugs, PlugCarving,
    ::testing::Values(
        // 5 mm deep: start 5 - 0.5 - 5/3.
        PlugCase{"Defaults", {}, 5 - 0.5 - 5.0 / 3, 5, 1, false},
        PlugCase{"ShallowGiven",
                 {"--inlay-depth", "1.2", "--glue-gap", "0.2", "--inlay-flat", "0.3"},
                 0.7,
                 1.2,
                 1,
                 true},
        PlugCase{"StartGiven", {"--inlay-depth", "1", "--plug-start", "0.25"}, 0.25, 1, 1, true},
        PlugCase{"NarrowBit",
                 {"--inlay-depth", "2", "--bit-angle", "60"},
                 2 - 0.5 - 2.0 / 3,
                 2,
                 0.57735026918962576,
                 true}),
    [](const auto& info) { return info.param.name; });

struct RefusedCase {
    std::string name;
    std::vector<std::string> options;
    std::string problem;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class InlayRefused : public CommandLineTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(InlayRefused, SaysWhy) {
    std::vector<std::string> arguments = {"--feed", "300"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back("L");
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().problem), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

const std::vector<std::string> kVCarve = {"--text-height", "10", "--strategy", "vcarve"};

std::vector<std::string> VCarveWith(std::vector<std::string> options) {
    options.insert(options.begin(), kVCarve.begin(), kVCarve.end());
    return options;
}

// Both programs are written or neither: -o a pipe is refused, and so is a .clear name taken by
// a folder, before anything is written.
TEST_F(InlayTest, EndMillProgramReplacesNothingItCannotWriteWhole) {
    ASSERT_EQ(mkfifo((folder_ / "pipe.gc").c_str(), 0600), 0);
    WriteFile(folder_ / "plug.gc", "kept");
    std::filesystem::create_directory(folder_ / "plug.clear.gc");
    for (const std::string output : {"pipe.gc", "plug.gc"}) {
        const ProcessResult r = Run({"--font-file", LFont(), "--feed", "300", "--text-height", "10",
                                     "--strategy", "vcarve", "--inlay", "plug", "--border", "3",
                                     "--clear-tool", "1", "-o", output, "L"});
        EXPECT_EQ(r.status, 2) << output;
        const std::string refused = output == "pipe.gc" ? "pipe.gc" : "plug.clear.gc";
        EXPECT_NE(
            r.err.find("--clear-tool needs -o naming a file, not a device or a pipe: " + refused),
            std::string::npos)
            << r.err;
    }
    EXPECT_EQ(ReadFile(folder_ / "plug.gc"), "kept");
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"l.ttf", "pipe.gc", "plug.clear.gc", "plug.gc"}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, InlayRefused,
    ::testing::Values(
        RefusedCase{"UnknownHalf", VCarveWith({"--inlay", "lid"}), "--inlay takes pocket or plug"},
        RefusedCase{"WithoutVCarve",
                    {"--text-height", "10", "--inlay", "pocket"},
                    "--inlay needs --strategy vcarve"},
        RefusedCase{"WithoutTextHeight",
                    {"--strategy", "vcarve", "--inlay", "pocket"},
                    "--inlay needs --text-height"},
        RefusedCase{"WithMaxDepth", VCarveWith({"--inlay", "pocket", "--max-depth", "2"}),
                    "cannot be used together"},
        RefusedCase{"NoDepth", VCarveWith({"--inlay", "pocket", "--inlay-depth", "0"}),
                    "--inlay-depth needs a number from 0.001"},
        RefusedCase{"DepthWithoutInlay", VCarveWith({"--inlay-depth", "2"}),
                    "--inlay-depth needs --inlay"},
        RefusedCase{"GapWithoutInlay", VCarveWith({"--glue-gap", "0.2"}),
                    "--glue-gap needs --inlay"},
        RefusedCase{"PlugFloorTooShallowForTheBorder",
                    {"--text-height", "40", "--strategy", "vcarve", "--inlay", "plug", "--border",
                     "10", "--inlay-depth", "0.001", "--plug-start", "0"},
                    "--inlay-depth: an inlay depth of 0.00"},
        RefusedCase{"NegativeGap",
                    VCarveWith({"--inlay", "plug", "--border", "3", "--glue-gap", "-0.1"}),
                    "--glue-gap needs a number from 0 to 1000"},
        RefusedCase{"PlugWithoutBorder", VCarveWith({"--inlay", "plug"}),
                    "--inlay plug needs --border"},
        RefusedCase{"PlugAboveItsSurface",
                    VCarveWith({"--inlay", "plug", "--border", "3", "--inlay-depth", "1",
                                "--glue-gap", "0.8"}),
                    "the plug would start 0.133 above its surface"},
        RefusedCase{"ClearToolWithoutOutput",
                    VCarveWith({"--inlay", "plug", "--border", "3", "--clear-tool", "2"}),
                    "--clear-tool needs -o naming a file"},
        RefusedCase{
            "ClearToolToADash",
            VCarveWith({"--inlay", "plug", "--border", "3", "--clear-tool", "2", "-o", "-"}),
            "--clear-tool needs -o naming a file"},
        RefusedCase{"ClearToolToADevice",
                    VCarveWith({"--inlay", "plug", "--border", "3", "--clear-tool", "2", "-o",
                                "/dev/stdout"}),
                    "--clear-tool needs -o naming a file, not a device or a pipe"},
        RefusedCase{"ClearToolWiderThanTheMargin",
                    VCarveWith({"--inlay", "plug", "--border", "3", "--clear-tool", "3.5", "-o",
                                "plug.gc"}),
                    "--clear-tool 3.5 is wider than the margin of --border 3"},
        RefusedCase{
            "ClearToolOfNoWidth",
            VCarveWith({"--inlay", "plug", "--border", "3", "--clear-tool", "0", "-o", "plug.gc"}),
            "--clear-tool needs a number from 0.001"},
        RefusedCase{"ClearToolOfAPocket",
                    VCarveWith({"--inlay", "pocket", "--clear-tool", "2", "-o", "pocket.gc"}),
                    "--clear-tool is the plug's"},
        RefusedCase{"ClearToolWithoutInlay", VCarveWith({"--clear-tool", "2", "-o", "a.gc"}),
                    "--clear-tool needs --inlay plug"},
        RefusedCase{"BorderNarrowerThanTheReach",
                    VCarveWith({"--inlay", "plug", "--border", "2", "--plug-start", "2"}),
                    "--border 2 is too narrow for the plug"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
