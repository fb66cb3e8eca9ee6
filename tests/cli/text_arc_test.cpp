// Text on a circle, measured on the program: a crafted font of boxes standing on the baseline
// ("a" 5 mm square, "w" 18 mm long and 3 mm tall at a 10 mm em) shows where every glyph's
// baseline went, how it turned and how far along the circle it lies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"
#include "tests/support/program_moves.h"

namespace scrivafresa {

using namespace test_support;

namespace {

struct Point {
    double x = 0;
    double y = 0;
};

// Each cut figure of a program as the points it passes through, its closing point dropped.
std::vector<std::vector<Point>> FiguresOf(const std::string& program) {
    std::vector<std::vector<Point>> figures;
    for (const auto& move : test_support::MovesOf(program)) {
        const bool rapid = move.kind == test_support::MoveKind::Rapid;
        if (!move.inPlane || (!rapid && move.kind != test_support::MoveKind::Line)) continue;
        if (rapid) figures.emplace_back();
        figures.back().push_back({move.to.x, move.to.y});
    }
    for (auto& figure : figures)
        if (figure.size() > 1 && figure.back().x == figure.front().x &&
            figure.back().y == figure.front().y)
            figure.pop_back();
    return figures;
}

double Distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A glyph of the crafted font: a box on the baseline, in program units at a 10 mm em.
struct Box {
    char32_t code;
    double width, height, advance;
};
constexpr Box kBoxes[] = {{U'a', 5, 5, 7}, {U'w', 18, 3, 19}};
constexpr double kSpaceAdvance = 2.5;

const Box* BoxOf(char c) {
    for (const Box& box : kBoxes)
        if (box.code == static_cast<char32_t>(c)) return &box;
    return nullptr;
}

CraftedFont BoxFont() {
    CraftedFont font;
    font.missing = SquareGlyph(0, 0, 100, 200);
    font.characters = {{U'a', SquareGlyph(0, 0, 500, 700)},
                       {U'w', {{{{0, 0}, {0, 300}, {1800, 300}, {1800, 0}}}, 1900, false}},
                       {U' ', {{}, 250, false}}};
    return font;
}

struct ArcCase {
    std::string name;
    std::string text;  // lines of "a", "w" and spaces
    double radius;     // as given to --arc
    double angle;      // as given to --arc-angle
};

void PrintTo(const ArcCase& c, std::ostream* os) {
    *os << c.name;
}

class TextArc : public CommandLineTest, public ::testing::WithParamInterface<ArcCase> {};

// Every glyph's baseline lies on its line's circle, every point of it (the long box's too);
// its sides point at the centre, so its baseline runs along the tangent; glyphs follow each
// other by their advance along the circle, and the text's centre lies where the angle says.
TEST_P(TextArc, BendsEveryGlyphOntoItsLinesCircle) {
    const ArcCase& c = GetParam();
    const std::string font = WriteFont(BoxFont(), folder_ / "boxes.ttf").string();
    std::ostringstream radius, angle;
    radius << c.radius;
    angle << c.angle;
    const ProcessResult r = Run({"--font-file", font, "--feed", "300", "--text-height", "10",
                                 "--arc", radius.str(), "--arc-angle", angle.str(), c.text});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto figures = FiguresOf(r.out);

    // The boxes in the text's order, with their line and pen along it.
    struct Placed {
        const Box* box;
        std::size_t line;
        double pen;
    };
    std::vector<Placed> placed;
    std::vector<double> lineWidths{0};
    for (const char ch : c.text) {
        if (ch == '\n') {
            lineWidths.push_back(0);
            continue;
        }
        const Box* box = BoxOf(ch);
        if (box) placed.push_back({box, lineWidths.size() - 1, lineWidths.back()});
        lineWidths.back() += box ? box->advance : kSpaceAdvance;
    }
    ASSERT_EQ(figures.size(), placed.size());
    double widest = 0;
    for (double w : lineWidths) widest = std::max(widest, w);

    const bool outside = c.radius > 0;
    const double spacing = 12;  // 1.2 ems
    auto lineRadius = [&](std::size_t line) {
        return std::abs(c.radius) + (outside ? -1.0 : 1.0) * spacing * static_cast<double>(line);
    };
    // The centre: where every point of a box lies nearest its baseline's or its top's circle,
    // found on ever finer grids over the whole neighbourhood of the text.
    auto misfit = [&](const Point& centre) {
        double sum = 0;
        for (std::size_t k = 0; k < figures.size(); ++k) {
            const double baseline = lineRadius(placed[k].line);
            const double top = baseline + (outside ? 1 : -1) * placed[k].box->height;
            for (const Point& p : figures[k]) {
                const double d = Distance(p, centre);
                sum += std::min(std::abs(d - baseline), std::abs(d - top));
            }
        }
        return sum;
    };
    Point low{1e9, 1e9}, high{-1e9, -1e9};
    for (const auto& figure : figures)
        for (const Point& p : figure) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
    const double reach = std::abs(c.radius) + 2 * spacing;
    Point centre{(low.x + high.x) / 2, (low.y + high.y) / 2};
    double step = (std::max(high.x - low.x, high.y - low.y) + 2 * reach) / 100;
    // At each grid, moved until no neighbour fits better: the valley of a short arc runs
    // askew to the grid.
    for (int round = 0, span = 50; round < 7; ++round, step /= 10, span = 3) {
        for (int moves = 0; moves < 1000; ++moves) {
            Point best = centre;
            double bestMisfit = misfit(centre);
            for (int i = -span; i <= span; ++i)
                for (int j = -span; j <= span; ++j) {
                    const Point at{centre.x + i * step, centre.y + j * step};
                    if (const double m = misfit(at); m < bestMisfit) best = at, bestMisfit = m;
                }
            if (best.x == centre.x && best.y == centre.y) break;
            centre = best;
        }
    }
    struct {
        Point centre;
    } circle{centre};
    auto onBaseline = [&](std::size_t k, const Point& p) {
        const double baseline = lineRadius(placed[k].line);
        const double top = baseline + (outside ? 1 : -1) * placed[k].box->height;
        return std::abs(Distance(p, circle.centre) - baseline) <
               std::abs(Distance(p, circle.centre) - top);
    };

    const double degree = std::numbers::pi / 180;
    const double turn = c.angle * degree;
    for (std::size_t k = 0; k < figures.size(); ++k) {
        SCOPED_TRACE("glyph " + std::to_string(k));
        const Placed& g = placed[k];
        const double baseline = lineRadius(g.line);
        const double top = baseline + (outside ? 1 : -1) * g.box->height;
        // Angles from the centre, counterclockwise, measured from the glyph's own direction so
        // that none wraps around.
        Point mean;
        for (const Point& p : figures[k]) mean.x += p.x, mean.y += p.y;
        const double toward = std::atan2(mean.y - circle.centre.y * figures[k].size(),
                                         mean.x - circle.centre.x * figures[k].size());
        auto angleOf = [&](const Point& p) {
            return toward +
                   std::remainder(std::atan2(p.y - circle.centre.y, p.x - circle.centre.x) - toward,
                                  2 * std::numbers::pi);
        };
        double bottomLow = 1e9, bottomHigh = -1e9, topLow = 1e9, topHigh = -1e9;
        int bottomPoints = 0;
        for (const Point& p : figures[k]) {
            const double d = Distance(p, circle.centre), a = angleOf(p);
            if (onBaseline(k, p)) {
                EXPECT_NEAR(d, baseline, 0.01) << p.x << " " << p.y;
                bottomLow = std::min(bottomLow, a), bottomHigh = std::max(bottomHigh, a);
                ++bottomPoints;
            } else {
                EXPECT_NEAR(d, top, 0.01) << p.x << " " << p.y;
                topLow = std::min(topLow, a), topHigh = std::max(topHigh, a);
            }
        }
        // The cuts along the baseline follow the circle between their points as well.
        EXPECT_GE(bottomPoints, 2);
        for (std::size_t i = 0; i < figures[k].size(); ++i) {
            const Point& p = figures[k][i];
            const Point& q = figures[k][(i + 1) % figures[k].size()];
            if (!onBaseline(k, p) || !onBaseline(k, q)) continue;
            EXPECT_NEAR(Distance({(p.x + q.x) / 2, (p.y + q.y) / 2}, circle.centre), baseline, 0.01)
                << "cut from " << p.x << " " << p.y;
        }
        EXPECT_NEAR(bottomLow, topLow, 0.1 * degree);
        EXPECT_NEAR(bottomHigh, topHigh, 0.1 * degree);
        // Its left side, reading clockwise outside and counterclockwise inside.
        const double fromMiddle = (g.pen - widest / 2) / baseline;
        const double expected = outside ? std::numbers::pi / 2 + turn - fromMiddle
                                        : -std::numbers::pi / 2 + turn + fromMiddle;
        EXPECT_NEAR(
            std::remainder((outside ? bottomHigh : bottomLow) - expected, 2 * std::numbers::pi), 0,
            0.1 * degree);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RadiiAndTexts, TextArc,
    ::testing::Values(ArcCase{"outside", "aaa", 30, 0},
                      ArcCase{"outside_long_box_on_a_small_circle", "awa", 15, 0},
                      ArcCase{"inside_with_a_space", "aa wa", -30, 0},
                      ArcCase{"inside_turned", "awwa", -25, 40},
                      ArcCase{"outside_turned_past_the_half_turn", "aaaaaaa", 14, 175.5},
                      ArcCase{"lines_outside_move_in", "aaaa\naw\na", 40, -20},
                      ArcCase{"lines_inside_move_out", "aw\naaaa", -20, 0}),
    [](const auto& info) { return info.param.name; });

struct ArcRefusal {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;
};

void PrintTo(const ArcRefusal& c, std::ostream* os) {
    *os << c.name;
}

class TextArcRefusal : public CommandLineTest, public ::testing::WithParamInterface<ArcRefusal> {};

TEST_P(TextArcRefusal, SaysWhyAndWritesNothing) {
    const ArcRefusal& c = GetParam();
    std::vector<std::string> arguments = {"--font-file", kDejaVuSans, "-o", "out.gc"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("scrivafresa-cli: " + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.gc"));
}

// A stroke face has no vertical metrics or forms to set a column with.
TEST_F(CommandLineTest, AStrokeFaceIsNotSetInColumns) {
    const ProcessResult r = Run({"--font", "Hershey Roman Simplex", "--feed", "300",
                                 "--text-height", "10", "--vertical", "-o", "out.gc", "AB"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("scrivafresa-cli: --vertical: a stroke font cannot be set in columns"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.gc"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TextArcRefusal,
    ::testing::Values(
        ArcRefusal{"longer_than_the_circle",
                   {"--feed", "300", "--text-height", "10", "--arc", "5", "ROUND BADGE"},
                   "--arc: the radius is too small for the text: line 1 is longer than its "
                   "circle"},
        ArcRefusal{"inside_longer_than_the_circle",
                   {"--feed", "300", "--text-height", "10", "--arc", "-5", "ROUND BADGE"},
                   "--arc: the radius is too small for the text: line 1 is longer than its "
                   "circle"},
        ArcRefusal{"a_line_at_the_centre",
                   {"--feed", "300", "--text-height", "10", "--arc", "24", "A\nB\nC"},
                   "--arc: the radius is too small for the text: line 3 would lie on a circle "
                   "of no radius"},
        ArcRefusal{"letters_through_the_centre",
                   {"--feed", "300", "--text-height", "10", "--arc", "-4", "I"},
                   "--arc: the radius is too small for the text: the letters would reach the "
                   "circle's centre"},
        ArcRefusal{"without_text_height",
                   {"--feed", "300", "--arc", "30", "A"},
                   "--arc needs --text-height"},
        ArcRefusal{"zero",
                   {"--feed", "300", "--text-height", "10", "--arc", "0", "A"},
                   "--arc takes a radius other than 0"},
        ArcRefusal{"with_vertical",
                   {"--feed", "300", "--text-height", "10", "--arc", "30", "--vertical", "A"},
                   "--arc and --vertical cannot be used together"},
        ArcRefusal{"vertical_without_text_height",
                   {"--feed", "300", "--vertical", "A"},
                   "--vertical needs --text-height"},
        ArcRefusal{"angle_without_arc",
                   {"--feed", "300", "--text-height", "10", "--arc-angle", "30", "A"},
                   "--arc-angle needs --arc"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
