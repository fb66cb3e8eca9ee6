// The fit of an inlay's two halves, measured on the surfaces their programs carve: the plug,
// turned face down onto the pocket and held the glue gap above where its flanks would touch,
// must stand the glue gap off the pocket's flanks all along them, touch the pocket nowhere,
// and fill every part of every letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/carved_surface.h"
#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"

namespace scrivafresa {

using namespace test_support;

namespace {

constexpr double kCell = 0.02;          // mm
constexpr double kGapTolerance = 0.05;  // mm
// Deeper than this a cell counts as carved: a flat tip passing a letter's sharp corner grazes
// the wood beside it by a few thousandths.
constexpr double kCarved = 0.025;

struct InlayFit {
    // The gap wherever both halves are carved: the flanks.
    double gapMin = std::numeric_limits<double>::infinity();
    double gapMax = -std::numeric_limits<double>::infinity();
    double gapSum = 0;
    std::size_t flankCells = 0;
    std::size_t offGap = 0;  // flank cells whose gap is not the glue gap
    // The least gap anywhere the plug covers, and the cells where its wood would stand in the
    // pocket's.
    double nearest = std::numeric_limits<double>::infinity();
    std::size_t collisions = 0;
    // Cells the pocket carves deeper than the glue gap that no wood of the plug reaches into.
    std::size_t missing = 0;
    std::string firstFault;

    double GapMean() const { return flankCells ? gapSum / static_cast<double>(flankCells) : 0; }
};

// `plug` is the plug's surface already turned over (mirrored back); its face sits `start` −
// `gap` below the pocket's surface, where its wood begins `depth` above it. The plug is what
// lies within its cleared area, whose floor is cut at least `start` deep; its rim outside,
// which slopes up to the uncut border, is sawn off before it is glued in.
InlayFit MeasureFit(const CarvedSurface& pocket, const CarvedSurface& plug, double start,
                    double gap) {
    int left = plug.Columns(), right = -1, bottom = plug.Rows(), top = -1;
    for (int r = 0; r < plug.Rows(); ++r)
        for (int c = 0; c < plug.Columns(); ++c)
            if (plug.Depth(c, r) >= start - 0.01) {
                left = std::min(left, c), right = std::max(right, c);
                bottom = std::min(bottom, r), top = std::max(top, r);
            }
    InlayFit fit;
    auto fault = [&](const char* what, int c, int r, double g) {
        if (!fit.firstFault.empty()) return;
        std::ostringstream text;
        text << what << " at X" << pocket.X(c) << " Y" << pocket.Y(r) << ": gap " << g
             << ", pocket depth " << pocket.Depth(c, r) << ", plug depth " << plug.Depth(c, r);
        fit.firstFault = text.str();
    };
    for (int r = bottom; r <= top; ++r)
        for (int c = left; c <= right; ++c) {
            const double pocketDepth = pocket.Depth(c, r), plugDepth = plug.Depth(c, r);
            // From the pocket's wood up to the plug's.
            const double g = plugDepth - (start - gap) + pocketDepth;
            fit.nearest = std::min(fit.nearest, g);
            if (g < 0) ++fit.collisions, fault("collision", c, r, g);
            if (pocketDepth > kCarved && plugDepth > kCarved) {
                ++fit.flankCells;
                fit.gapMin = std::min(fit.gapMin, g), fit.gapMax = std::max(fit.gapMax, g);
                fit.gapSum += g;
                if (std::abs(g - gap) > kGapTolerance) ++fit.offGap, fault("off the gap", c, r, g);
            }
            if (pocketDepth > gap + kGapTolerance && plugDepth - (start - gap) > kGapTolerance)
                ++fit.missing, fault("missing", c, r, g);
        }
    return fit;
}

struct Half {
    std::string program;
    double halfWidth = 0, halfHeight = 0;  // of the cuts and the bit's reach around them
};

struct FitCase {
    std::string name;
    std::string pocketText, plugText;      // the same letters, but for the control case
    bool craftedFont;                      // else DejaVu Serif
    std::string textHeight;                // mm
    std::vector<std::string> options;      // both halves
    std::vector<std::string> plugOptions;  // the plug's own
    double start, gap;
    VBit bit;
    bool fits;
    std::string clearTool = {};  // the end mill that clears the plug's floor, if any
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class InlayFitTest : public CommandLineTest, public ::testing::WithParamInterface<FitCase> {
  protected:
    // "T" with a foot serif, and "U" the same "T" without it: the same box, one part less; "I"
    // a block wide enough for a floor.
    std::string SerifFont() const {
        CraftedFont font;
        const std::vector<ContourPoint> bar = {{0, 750}, {0, 1000}, {800, 1000}, {800, 750}};
        const std::vector<ContourPoint> stem = {{300, 0}, {300, 750}, {500, 750}, {500, 0}};
        const std::vector<ContourPoint> serif = {{100, 0}, {100, 200}, {700, 200}, {700, 0}};
        font.characters.push_back({U'T', {{bar, stem, serif}, 900}});
        font.characters.push_back({U'U', {{bar, stem}, 900}});
        font.characters.push_back({U'I', {{{{0, 0}, {0, 1000}, {800, 1000}, {800, 0}}}, 900}});
        return WriteFont(font, folder_ / "serif.ttf").string();
    }

    Half Carve(const FitCase& c, const std::vector<std::string>& half, const std::string& text) {
        std::vector<std::string> arguments = {
            "--font-file",   c.craftedFont ? SerifFont() : kDejaVuSerif,
            "--feed",        "300",
            "--text-height", c.textHeight,
            "--strategy",    "vcarve",
            "--origin",      "center"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), half.begin(), half.end());
        arguments.push_back(text);
        const ProcessResult r = Run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        const bool written = std::find(half.begin(), half.end(), "-o") != half.end();
        Half carved{written ? ReadFile(folder_ / "plug.gc") : r.out};
        const double slope = std::tan(c.bit.angle / 2 * std::acos(-1.0) / 180);
        for (const FeedMove& m : FeedMovesOf(carved.program)) {
            const double reach = -std::min(m.to.z, 0.0) * slope + c.bit.tipWidth / 2 + 0.1;
            carved.halfWidth = std::max(carved.halfWidth, std::abs(m.to.x) + reach);
            carved.halfHeight = std::max(carved.halfHeight, std::abs(m.to.y) + reach);
        }
        return carved;
    }

    InlayFit Fit(const FitCase& c) {
        const Half pocket = Carve(c, {"--inlay", "pocket"}, c.pocketText);
        std::vector<std::string> plugHalf = {"--inlay", "plug"};
        plugHalf.insert(plugHalf.end(), c.plugOptions.begin(), c.plugOptions.end());
        if (!c.clearTool.empty())
            plugHalf.insert(plugHalf.end(), {"--clear-tool", c.clearTool, "-o", "plug.gc"});
        const Half plug = Carve(c, plugHalf, c.plugText);
        const double halfWidth = std::max(pocket.halfWidth, plug.halfWidth);
        const double halfHeight = std::max(pocket.halfHeight, plug.halfHeight);
        CarvedSurface pocketSurface(halfWidth, halfHeight, kCell);
        pocketSurface.Cut(FeedMovesOf(pocket.program), c.bit);
        CarvedSurface plugSurface(halfWidth, halfHeight, kCell);
        plugSurface.Cut(FeedMovesOf(plug.program), c.bit);
        if (!c.clearTool.empty())
            plugSurface.Cut(FeedMovesOf(ReadFile(folder_ / "plug.clear.gc")),
                            {180, std::stod(c.clearTool)});
        return MeasureFit(pocketSurface, plugSurface.Mirrored(), c.start, c.gap);
    }
};

TEST_P(InlayFitTest, PlugStandsTheGlueGapOffThePocket) {
    const FitCase& c = GetParam();
    const InlayFit fit = Fit(c);
    std::cout << c.name << ": gap on the flanks " << fit.gapMin << " to " << fit.gapMax << ", mean "
              << fit.GapMean() << " over " << fit.flankCells << " cells; least gap " << fit.nearest
              << "\n";
    if (!c.fits) {
        EXPECT_GT(fit.missing, 0u) << "the plug lacks a part, yet every part is filled";
        return;
    }
    EXPECT_GT(fit.flankCells, 1000u);
    EXPECT_EQ(fit.offGap, 0u) << fit.firstFault;
    EXPECT_EQ(fit.collisions, 0u) << fit.firstFault;
    EXPECT_EQ(fit.missing, 0u) << fit.firstFault;
    EXPECT_GE(fit.nearest, c.gap - kGapTolerance) << fit.firstFault;
}

INSTANTIATE_TEST_SUITE_P(
    Inlays, InlayFitTest,
    ::testing::Values(
        // 1.5 deep, the glue gap and the flat at their defaults: the plug starts 0.5 deep.
        FitCase{"SerifLetters",
                "Lo",
                "Lo",
                false,
                "12",
                {"--inlay-depth", "1.5"},
                {"--border", "2"},
                0.5,
                0.5,
                {},
                true},
        FitCase{"InPasses",
                "o",
                "o",
                false,
                "12",
                {"--inlay-depth", "1.5", "--step-down", "0.6"},
                {"--border", "2", "--glue-gap", "0.3", "--inlay-flat", "0.4"},
                0.8,
                0.3,
                {},
                true},
        FitCase{"NarrowBit",
                "a",
                "a",
                false,
                "12",
                {"--inlay-depth", "2", "--bit-angle", "60"},
                {"--border", "2", "--glue-gap", "0.2", "--plug-start", "0.7"},
                0.7,
                0.2,
                {60, 0},
                true},
        // A flat tip rounds the pocket's sharp corners, which no plug carved from outside can
        // follow all the way down: a letter without corners.
        FitCase{"FlatTip",
                "o",
                "o",
                false,
                "12",
                {"--inlay-depth", "1.5", "--tip-width", "0.2"},
                {"--border", "2", "--glue-gap", "0.3", "--inlay-flat", "0.4"},
                0.8,
                0.3,
                {90, 0.2},
                true},
        // Its floor cleared by an end mill, which must keep off the flanks.
        FitCase{"EndMillFloor",
                "L",
                "L",
                false,
                "12",
                {"--inlay-depth", "1.5"},
                {"--border", "4", "--glue-gap", "0.3", "--inlay-flat", "0.4"},
                0.8,
                0.3,
                {},
                true,
                "1.5"},
        // A letter wide enough that the pocket's floor is cleared in passes: the ridges between
        // them stay below the plug's face.
        FitCase{"PocketFloorInPasses",
                "I",
                "I",
                true,
                "10",
                {"--inlay-depth", "1.5"},
                {"--border", "2"},
                0.5,
                0.5,
                {},
                true},
        // The control: a plug carved from the letter without its foot serif.
        FitCase{"DroppedSerif",
                "T",
                "U",
                true,
                "10",
                {"--inlay-depth", "1.5"},
                {"--border", "2"},
                0.5,
                0.5,
                {},
                false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
