// The strategies that cut paths, end to end: where their programs land against the outline
// program of the same text, and what they do with nothing to cut or too far to cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

struct Point {
    double x = 0, y = 0;
};

// The moves of a program: the figures (or paths) it cuts, each a list of X, Y points.
std::vector<std::vector<Point>> PathsOf(std::string_view program) {
    std::vector<std::vector<Point>> paths;
    for (std::size_t start = 0, end; (end = program.find("\r\n", start)) != std::string_view::npos;
         start = end + 2) {
        const std::string_view line = program.substr(start, end - start);
        const std::size_t x = line.find(" X"), y = line.find(" Y");
        if (x == std::string_view::npos || y == std::string_view::npos) continue;
        Point p;
        std::from_chars(line.data() + x + 2, line.data() + line.size(), p.x);
        std::from_chars(line.data() + y + 2, line.data() + line.size(), p.y);
        if (line.starts_with("G0 ")) paths.emplace_back();
        if (!paths.empty()) paths.back().push_back(p);
    }
    return paths;
}

// Nonzero winding of the point against the figures, or within `near` of one of their sides.
bool InsideOrNear(const std::vector<std::vector<Point>>& figures, Point p, double near) {
    int winding = 0;
    for (const auto& figure : figures) {
        for (std::size_t i = 0; i < figure.size(); ++i) {
            const Point a = figure[i], b = figure[(i + 1) % figure.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length = dx * dx + dy * dy;
            const double t =
                length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0)
                           : 0.0;
            if (std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= near) return true;
            const double side = dx * (p.y - a.y) - (p.x - a.x) * dy;
            if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
            if (a.y > p.y && b.y <= p.y && side < 0) --winding;
        }
    }
    return winding != 0;
}

struct Extremes {
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
};

Extremes ExtremesOf(const std::vector<std::vector<Point>>& paths) {
    Extremes e;
    for (const auto& path : paths)
        for (const Point& p : path) {
            e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
        }
    return e;
}

class Strategy : public CommandLineTest, public ::testing::WithParamInterface<std::string> {};

// The letters of "Hg" at an odd scale: every cut lies in the outline program's letters (so
// the same X and the same Y flip, though no path reaches the lowest point of the "g"), and
// the cuts reach as far left and as high as the corners of the "H".
TEST_P(Strategy, CutsInTheOutlineProgramsFrame) {
    const std::vector<std::string> text{"--font-file", kDejaVuSans, "--scale", "37", "Hg"};
    const ProcessResult outline = Run(text);
    ASSERT_EQ(outline.status, 0) << outline.err;
    std::vector<std::string> arguments{"--strategy", GetParam()};
    arguments.insert(arguments.end(), text.begin(), text.end());
    const ProcessResult cut = Run(arguments);
    ASSERT_EQ(cut.status, 0) << cut.err;

    const auto figures = PathsOf(outline.out);
    const auto paths = PathsOf(cut.out);
    ASSERT_FALSE(paths.empty());
    const double pixel = 0.37;
    for (const auto& path : paths)
        for (const Point& p : path)
            ASSERT_TRUE(InsideOrNear(figures, p, pixel)) << p.x << " " << p.y;

    const Extremes letters = ExtremesOf(figures), cuts = ExtremesOf(paths);
    // No path reaches the bottom of the "g", so the paths alone would have put Y 0 higher.
    EXPECT_GT(cuts.minY, letters.minY + pixel / 2);
    if (GetParam() == "vcarve") {
        EXPECT_NEAR(cuts.minX, letters.minX, pixel);
        EXPECT_NEAR(cuts.maxY, letters.maxY, pixel);
    }
}

TEST_P(Strategy, NothingToCutWritesAnEmptyProgram) {
    for (const std::string text : {"", "   "}) {
        const ProcessResult r = Run({"--font-file", kDejaVuSans, "--strategy", GetParam(), text});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "-x=0 -y=0 x=0 y=0\n");
    }
}

// At em 3000 the second letter crosses 5000 pixels and the third starts beyond: their paths
// that reach the limit are left out whole and counted; no written point reaches it.
TEST_P(Strategy, LeavesOutWholePathsAtTheLimit) {
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "--strategy", GetParam(), "--height",
                                 "-3000", "--scale", "1", "WWW"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto paths = PathsOf(r.out);
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths)
        for (const Point& p : path) ASSERT_LT(p.x, 50.0);
    EXPECT_NE(r.err.find("scrivafresa-cli: 2 of 3 characters left out wholly or in part"),
              std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Strategy, ::testing::Values("centerline", "vcarve"));

// A V-carve cut is drawn as wide as it cuts at the surface: down the stem of an "I", a plain
// rectangle, as wide as the stem, whatever the bit's angle.
TEST_F(CommandLineTest, DrawsAVCarveCutAsWideAsItCutsAtTheSurface) {
    const std::vector<std::string> text{"--font-file", kDejaVuSans, "--height", "-200",
                                        "--svg",       "i.svg",     "I"};
    const ProcessResult outline = Run(text);
    ASSERT_EQ(outline.status, 0) << outline.err;
    EXPECT_EQ(ReadFile(folder_ / "i.svg").find("fill-opacity"), std::string::npos);
    const Extremes stem = ExtremesOf(PathsOf(outline.out));

    std::vector<std::string> arguments{"--strategy", "vcarve", "--bit-angle", "60"};
    arguments.insert(arguments.end(), text.begin(), text.end());
    const ProcessResult vcarve = Run(arguments);
    ASSERT_EQ(vcarve.status, 0) << vcarve.err;
    // The discs of the carved area are drawn as arcs: "a" radius radius ...
    const std::string picture = ReadFile(folder_ / "i.svg");
    const std::size_t carved = picture.find("fill-opacity");
    ASSERT_NE(carved, std::string::npos);
    double widest = 0;
    for (std::size_t a = picture.find('a', carved);
         a != std::string::npos && a < picture.find("/>", carved); a = picture.find('a', a + 1)) {
        double radius = 0;
        std::from_chars(picture.data() + a + 1, picture.data() + picture.size(), radius);
        widest = std::max(widest, radius);
    }
    EXPECT_NEAR(2 * widest, stem.maxX - stem.minX, 1.0);
}

// A stroke has no width to carve: V-carve cuts it at --depth, but never below --max-depth, and
// says so in its help.
TEST_F(CommandLineTest, VCarveCutsAStrokeFaceAtTheDepthNoDeeperThanTheMaximum) {
    const std::vector<std::string> hi{
        "--font", "Hershey Roman Simplex", "--strategy", "vcarve", "--feed", "100", "Hi"};
    auto depths = [&](std::vector<std::string> options) {
        options.insert(options.end(), hi.begin(), hi.end());
        const ProcessResult r = Run(options);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> zs;
        for (std::size_t z = r.out.find("G1 Z"); z != std::string::npos;
             z = r.out.find("G1 Z", z + 1))
            zs.push_back(r.out.substr(z + 3, r.out.find_first_of(" \r", z + 3) - z - 3));
        std::sort(zs.begin(), zs.end());
        zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
        return zs;
    };
    EXPECT_EQ(depths({"--max-depth", "0.5", "--depth", "-5"}), std::vector<std::string>{"Z-0.50"});
    EXPECT_EQ(depths({"--max-depth", "2", "--depth", "-1"}), std::vector<std::string>{"Z-1"});
    EXPECT_EQ(depths({"--max-depth", "0.25", "--text-height", "10", "--depth", "-2"}),
              std::vector<std::string>{"Z-0.250"});

    const std::string help = Run({"--help"}).out;
    EXPECT_EQ(help.find("plays no part"), std::string::npos);
    EXPECT_NE(help.find("(--depth is used only by\n                     stroke faces"),
              std::string::npos);
}

TEST_F(CommandLineTest, TheOutlineStrategyIsTheDefaultProgram) {
    const ProcessResult bare = Run({"--font-file", kDejaVuSans, "--underline", "Hé8"});
    const ProcessResult outline =
        Run({"--strategy", "outline", "--font-file", kDejaVuSans, "--underline", "Hé8"});
    ASSERT_EQ(outline.status, 0) << outline.err;
    EXPECT_TRUE(outline.out == bare.out);
    EXPECT_EQ(outline.err, bare.err);
}

}  // namespace
}  // namespace scrivafresa
