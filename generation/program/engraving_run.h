#pragma once

// One run of the whole engraving, text to program: the glyphs laid out, their paths made for
// the strategy (or the outline traced), ordered and written by the program writers. The
// stages before this one make the pieces; this one decides which writer gets them and why a
// run is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"

namespace scrivafresa {

// Why a V-carve maximum depth cannot be used for these glyphs, or empty: clearing the floor
// of a glyph's widest part must take at most kMaxClearingPasses passes. Judged from each
// glyph's bounds (no glyph's region is wider than its bounds), so nothing is computed.
std::string MaxDepthProblem(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale);
// MaxDepthProblem's wording of the least maximum depth that would do (thousandths).
std::string MaxDepthProblemText(std::int64_t neededThousandths);

// Why a run engraved nothing, for a message in any language.
enum class RunProblem {
    None,
    TextHeight,
    MaxDepth,
    Spacing,
    Arc,
    Hatch,
    LaserVCarve,
    Border,
    Vertical
};

struct EngravingRun {
    EngravingProgram program;
    std::string problem;  // when set, nothing was engraved; says why, for a message
    RunProblem problemKind = RunProblem::None;  // the same problem, as a value
    std::int64_t maxDepthNeeded = 0;            // RunProblem::MaxDepth: thousandths
    std::int64_t hatchNeeded = 0;  // RunProblem::Hatch: the least spacing that does, thousandths
    // Nonzero when the text's outline would take more points than this: nothing was engraved.
    std::size_t tooComplexBeyond = 0;
    // The first script of the text that the layout cannot shape ("Arabic", ...; see
    // UnshapedScript), or empty: its letters come out in the wrong order or unjoined.
    std::string unshapedScript;
    // The characters (counted from 0) whose glyph the font could not give: they engrave
    // nothing but keep their advance, and are counted in the program's charactersLeftOut.
    std::vector<std::size_t> unreadableCharacters;
    // Under V-carve with a flat tip: the characters with parts narrower than the tip, cut by the
    // tip alone at the surface (see NarrowerThanTip).
    std::vector<std::size_t> narrowerThanTip;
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
