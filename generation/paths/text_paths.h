#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/toolpath.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"

namespace scrivafresa {

// How the tool follows the letters: around their outline (the default program), along their
// centre lines at the engraving depth, or with a V-bit down their medial axis.
enum class Strategy { Outline, Centerline, VCarve };

struct StrategySettings {
    Strategy strategy = Strategy::Outline;
    double bitAngle = 90;            // the V-bit's included angle in degrees, 10 to 170
    std::optional<double> maxDepth;  // V-carve's deepest cut in program units; no cap if empty
    bool operator==(const StrategySettings&) const = default;

    // The included angle of the V-bit that carves the cuts, or 0 when the strategy uses none.
    double VBitAngle() const { return strategy == Strategy::VCarve ? bitAngle : 0; }
};

inline constexpr double kMinBitAngle = 10;
inline constexpr double kMaxBitAngle = 170;
// The same in thousandths of a degree, as a typed angle is read.
inline constexpr std::int64_t kMinBitAngleThousandths = 10'000;
inline constexpr std::int64_t kMaxBitAngleThousandths = 170'000;

// Lays out the paths of a text's glyphs. Each distinct glyph's paths are computed once, on as
// many threads as the machine has cores, and kept for later runs: keep one layout beside the
// outline source whose glyphs it is given.
class TextPaths {
  public:
    // `threads` 0: one per core.
    explicit TextPaths(unsigned threads = 0);
    ~TextPaths();
    TextPaths(const TextPaths&) = delete;
    TextPaths& operator=(const TextPaths&) = delete;

    // Every glyph's paths in the text's frame, glyph after glyph in the text's order whatever
    // the number of threads, each carrying its character. A glyph lying wholly at or beyond
    // the point limit is not computed: a one-point path beyond the limit stands for it, so the
    // program leaves it out and counts its character. `scale` (hundredths of a program unit
    // per pixel) turns the maximum depth into pixels. Strategy::Outline has no paths.
    ToolPaths LayOut(const PlacedGlyphs& glyphs, const StrategySettings& strategy, double scale);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Why a V-carve maximum depth cannot be used for these glyphs, or empty: clearing the floor
// of a glyph's widest part must take at most kMaxClearingPasses passes. Judged from each
// glyph's bounds (no glyph's region is wider than its bounds), so nothing is computed.
std::string MaxDepthProblem(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale);
// The same as the least maximum depth that would do, in thousandths of a program unit, or 0.
std::int64_t MaxDepthNeeded(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale);
// The most passes that may clear a floor (a maximum depth needing more is refused).
int MaxClearingPasses();
// MaxDepthProblem's wording of the least maximum depth that would do (thousandths).
std::string MaxDepthProblemText(std::int64_t neededThousandths);

// Why a run engraved nothing, for a message in any language.
enum class RunProblem { None, TextHeight, MaxDepth, Spacing };

struct EngravingRun {
    EngravingProgram program;
    std::string problem;  // when set, nothing was engraved; says why, for a message
    RunProblem problemKind = RunProblem::None;  // the same problem, as a value
    std::int64_t maxDepthNeeded = 0;            // RunProblem::MaxDepth: thousandths
    // Nonzero when the text's outline would take more points than this: nothing was engraved.
    std::size_t tooComplexBeyond = 0;
    // The first script of the text that the layout cannot shape ("Arabic", ...; see
    // UnshapedScript), or empty: its letters come out in the wrong order or unjoined.
    std::string unshapedScript;
    // The characters (counted from 0) whose glyph the font could not give: they engrave
    // nothing but keep their advance, and are counted in the program's charactersLeftOut.
    std::vector<std::size_t> unreadableCharacters;
};

// One run of any strategy: the outline program for Strategy::Outline, else the program of the
// text's paths (a stroke face's strokes as they are, every other glyph's from its region) in
// the outline program's frame. Under V-carve a stroke has no width to carve: it is cut at the
// engraving depth, but never deeper than the maximum depth. With controller words, made ready for a
// controller. The short order reorders whole figures or paths, never what lies inside one. With a
// unit size, every strategy cuts paths from the sub-pixel outline (Strategy::Outline: each contour
// closed, at the engraving depth) scaled so that the em is the asked height, and Y 0 is the lowest
// point of any glyph or stroke. A unit size of no height is a problem. The layout applies to
// runs with a unit size (shaped by default); the pixel outline is always laid out unshaped.
EngravingRun EngraveText(OutlineSource& source, TextPaths& paths, std::string_view text,
                         const EngravingFont& font, const ProgramSettings& settings,
                         const StrategySettings& strategy,
                         const std::optional<ControllerWords>& controller = std::nullopt,
                         PathOrder order = PathOrder::AsIs,
                         const LayoutSettings& layout = {.shaped = true});

}  // namespace scrivafresa
