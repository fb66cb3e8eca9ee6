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
    // The travel height at or below the work surface, or (`limit`: the depth) at or below a
    // depth the run cuts at: the rapid moves run along or through the work. A program for a
    // controller refuses it; the bare program, for a person to read first, warns.
    TravelAtSurface,
    TravelNotAboveDepth,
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

// The travel height against the work surface and, when the run cuts at it, the depth (both in
// steps of `decimals` decimals).
HeightCheck CheckTravel(std::int64_t travel, std::optional<std::int64_t> depth, int decimals);
// The same for the heights of the settings; a depth the run does not use is not judged.
HeightCheck CheckTravel(const ProgramSettings& settings, bool depthUsed);

// What sizes a run, and so how its travel height and depth are read. A text height sizes it in
// units, its heights read at the units' decimals. Without one, a program for a controller is
// sized by the pixel scale, its heights whole steps checked against the work surface; an inch
// program cannot be (at the pixel scale it is hundreds of inches wide). A bare program, for a
// person to read first, takes any whole numbers.
enum class HeightScale { Units, ControllerPixels, BarePixels, InchesNeedTextHeight };
HeightScale ScaleOfHeights(bool forController, bool hasTextHeight, ProgramUnits units);

// A program sized by a text height of `emHeight` steps in `units`, at the units' decimals
// (three in mm, four in inches), with the heights that hold when none are given: 2 mm up and
// 1 mm down, or a tenth and a hundredth of an inch.
UnitSize DefaultUnitSize(ProgramUnits units, std::int64_t emHeight = 0);

// A height of a program sized by a text height (its travel height or depth) as typed, in steps
// of the units' decimals with no more decimals than that, from -kMaxUnitHeight to
// kMaxUnitHeight units; nothing when it reads otherwise.
std::optional<std::int64_t> ReadUnitHeight(std::string_view text, ProgramUnits units);
// A text height as typed, the same way, above 0 up to kMaxUnitHeight units.
std::optional<std::int64_t> ReadTextHeight(std::string_view text, ProgramUnits units);

// Whether the run cuts anything at the engraving depth: every strategy but V-carve does; under
// V-carve only the strokes of a stroke face are cut at it (its own characters, and its
// underline and strike-out). Decided from the names alone, so that the heights can be
// checked before any font is opened.
bool CutsAtEngravingDepth(const StrategySettings& strategy, std::string_view text,
                          const EngravingFont& font,
                          const std::optional<std::string>& fontFile = std::nullopt);

}  // namespace scrivafresa
