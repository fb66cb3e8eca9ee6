#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_program.h"

namespace scrivafresa {

// What is wrong with one height of a run; each front end words it in its own language.
enum class HeightFault {
    None,
    // Deeper than a quarter of the text height: letters cut that deep break off or blur.
    DepthPastQuarter,
    // Above the highest travel height of a program sized by a text height.
    TravelTooHigh,
    // A warning, not a refusal: a depth at or above the work surface cuts nothing.
    DepthCutsNothing,
};

// One height judged, with the numbers a message needs, in steps of `decimals` decimals.
struct HeightCheck {
    HeightFault fault = HeightFault::None;
    std::int64_t height = 0;  // the height as given
    // DepthPastQuarter: the deepest cut allowed (below the surface, so above 0); TravelTooHigh:
    // the highest travel height.
    std::int64_t limit = 0;
    std::int64_t textHeight = 0;  // DepthPastQuarter: the text height the limit comes from
    int decimals = 0;
    bool Refuses() const {
        return fault == HeightFault::DepthPastQuarter || fault == HeightFault::TravelTooHigh;
    }
};

struct HeightChecks {
    HeightCheck travel;
    HeightCheck depth;
};

// The highest travel height of a program sized by a text height: 100 mm, or 4 in.
std::int64_t MaxUnitTravel(ProgramUnits units);

// The rules on the heights of a run, beyond their reading: with a text height, a depth no
// deeper than a quarter of it and a travel height of at most MaxUnitTravel; a depth at or
// above the surface is worth a warning. A depth the run does not use is not judged.
HeightChecks CheckHeights(const ProgramSettings& settings, ProgramUnits units, bool depthUsed);

// Whether the run cuts anything at the engraving depth: every strategy but V-carve does; under
// V-carve only the strokes of a stroke face are cut at it (its own characters, and its
// underline and strike-out). Decided from the names alone, so that the heights can be
// checked before any font is opened.
bool CutsAtEngravingDepth(const StrategySettings& strategy, std::string_view text,
                          const EngravingFont& font,
                          const std::optional<std::string>& fontFile = std::nullopt);

}  // namespace scrivafresa
