// The preview and the program of a real text are the same toolpath: each stroke names the
// program line of the move it draws, and that line, read back, moves to the stroke's point.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "generation/paths/text_paths.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"
#include "generation/program/engraving_run.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;

// The words of a program line by their letter: "G1 X1.00 Y2.00 F300" gives X "1.00" and so on.
std::map<char, std::string_view> WordsOf(std::string_view line) {
    std::map<char, std::string_view> words;
    while (!line.empty()) {
        const std::size_t end = line.find(' ');
        const std::string_view word = line.substr(0, end);
        if (!word.empty()) words[word[0]] = word.substr(1);
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    return words;
}

// A coordinate as the program writes it, in steps of 10^-decimals: an optional minus, whole
// units, a point and every decimal. Read exactly, digit by digit; nothing else is a coordinate.
std::optional<std::int64_t> StepsOf(std::string_view number, int decimals) {
    const bool negative = number.starts_with('-');
    if (negative) number.remove_prefix(1);
    const std::size_t point = number.find('.');
    if (point == 0 || point == std::string_view::npos ||
        number.size() - point - 1 != static_cast<std::size_t>(decimals))
        return std::nullopt;
    std::int64_t steps = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (i == point) continue;
        if (number[i] < '0' || number[i] > '9') return std::nullopt;
        steps = steps * 10 + (number[i] - '0');
    }
    return negative ? -steps : steps;
}

// Where a stroke and the line it names disagree, said for a failure message; empty when they
// agree.
std::string Disagreement(const PreviewStroke& stroke, const std::vector<std::string_view>& lines,
                         int decimals) {
    std::ostringstream out;
    out << (stroke.kind == StrokeKind::Travel ? "travel" : "cut") << " to (" << stroke.programX
        << ", " << stroke.programY << ") names line " << stroke.line;
    if (stroke.line >= lines.size()) {
        out << " of only " << lines.size();
        return out.str();
    }
    const std::string_view line = lines[stroke.line];
    out << " \"" << line << "\": ";
    const std::string_view move = stroke.kind == StrokeKind::Travel ? "G0 " : "G1 ";
    if (!line.starts_with(move)) return out.str() + "not a " + std::string(move) + "move";

    std::map<char, std::string_view> words = WordsOf(line);
    const std::optional<std::int64_t> x = StepsOf(words['X'], decimals);
    const std::optional<std::int64_t> y = StepsOf(words['Y'], decimals);
    if (x != stroke.programX || y != stroke.programY)
        return out.str() + "not the stroke's point at " + std::to_string(decimals) + " decimals";
    // A tool whose depth varies along its path has Z on every cut; a cut at the engraving depth
    // stays at the plunge's Z.
    if (words.contains('Z')) {
        if (StepsOf(words['Z'], decimals) != -stroke.depth)
            return out.str() + "Z is not the stroke's depth " + std::to_string(stroke.depth);
    } else if (stroke.kind == StrokeKind::Cut && stroke.depth != 0) {
        return out.str() + "no Z for a cut at depth " + std::to_string(stroke.depth);
    }
    // The preview draws one pixel per whole program unit, truncated like the written number.
    if (stroke.x != stroke.programX / StepsPerUnit(decimals))
        return out.str() + "drawn at preview x " + std::to_string(stroke.x);
    return {};
}

struct RunCase {
    std::string name;
    std::string text;
    int height;
    ProgramSettings settings;
    StrategySettings strategy;
    std::optional<ControllerWords> controller;
    PathOrder order;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

ControllerWords Controller(ProgramUnits units) {
    ControllerWords words;
    words.feed = 300'000;
    words.plungeFeed = 100'500;
    words.units = units;
    words.spindleSpeed = 10'000'000;
    return words;
}

const StrategySettings kCenterline{Strategy::Centerline, 90, std::nullopt};
const StrategySettings kVCarve{Strategy::VCarve, 60, 0.8};

class PreviewStrokes : public ::testing::TestWithParam<RunCase> {};

TEST_P(PreviewStrokes, EachDrawsTheMoveOfTheProgramLineItNames) {
    const RunCase& c = GetParam();
    OutlineSource source(kDejaVuSans);
    TextPaths paths;
    EngravingFont font;
    font.Name = "DejaVu Sans";
    font.Height = c.height;
    const EngravingRun run =
        EngraveText(source, paths, c.text, font, c.settings, c.strategy, c.controller, c.order);
    ASSERT_EQ(run.problem, "");
    const EngravingProgram& program = run.program;
    const std::vector<std::string_view> lines = program.Lines();
    ASSERT_EQ(lines.size(), program.lineCount);
    ASSERT_GT(program.strokes.size(), 20u);

    std::size_t disagreeing = 0;
    std::string first;
    std::set<std::size_t> drawn;
    for (std::size_t i = 0; i < program.strokes.size(); ++i) {
        const PreviewStroke& stroke = program.strokes[i];
        std::string problem = Disagreement(stroke, lines, program.decimals);
        // In the program's order, one stroke to a line.
        if (problem.empty() && !drawn.empty() && stroke.line <= *drawn.rbegin())
            problem = "line " + std::to_string(stroke.line) + " after line " +
                      std::to_string(*drawn.rbegin());
        drawn.insert(stroke.line);
        if (problem.empty()) continue;
        if (disagreeing++ == 0) first = "stroke " + std::to_string(i) + ", a " + problem;
    }
    EXPECT_EQ(disagreeing, 0u) << "of " << program.strokes.size() << " strokes; the first is "
                               << first;

    // And the other way: every move across the work is drawn.
    std::vector<std::size_t> undrawn;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (WordsOf(lines[i]).contains('X') && !drawn.contains(i)) undrawn.push_back(i);
    EXPECT_TRUE(undrawn.empty()) << undrawn.size() << " moves are not drawn; the first is line "
                                 << undrawn.front() << " \"" << lines[undrawn.front()] << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PreviewStrokes,
    ::testing::Values(
        RunCase{"OutlineAtDefaults", "Scrivafresa", -48, {}, {}, std::nullopt, PathOrder::AsIs},
        // Hundredths that are not whole pixels, and a glyph reaching left of its cell.
        RunCase{"OutlineAtAnOddScaleWithNegativeX",
                "j;Hi",
                -100,
                ProgramSettings{37, 5, -2},
                {},
                std::nullopt,
                PathOrder::AsIs},
        RunCase{"OutlineInShortOrder", "Scrivafresa", -48, {}, {}, std::nullopt, PathOrder::Short},
        // The header shifts every line; feeds follow some coordinates.
        RunCase{"OutlineForAController",
                "Hi",
                -48,
                {},
                {},
                Controller(ProgramUnits::Millimetres),
                PathOrder::AsIs},
        RunCase{"OutlineInMillimetres",
                "Hi",
                -48,
                ProgramSettings{100, 2, -1, UnitSize{}},
                {},
                std::nullopt,
                PathOrder::AsIs},
        RunCase{"Centerline", "Scrivafresa", -48, {}, kCenterline, std::nullopt, PathOrder::AsIs},
        RunCase{"VCarve", "Hi", -48, {}, kVCarve, std::nullopt, PathOrder::AsIs},
        RunCase{"VCarveInInchesForAController", "Hi", -48,
                ProgramSettings{100, 2, -1, UnitSize{4, 5'000, 1'000, -200}}, kVCarve,
                Controller(ProgramUnits::Inches), PathOrder::Short}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
