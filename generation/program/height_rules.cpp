/*
 * Judges and reads a run's travel height and engraving depth. When the settings carry a unit size,
 * its heights, em height and decimals are used; otherwise the settings' whole heights are read at
 * no decimals. CheckHeights and CheckTravel fill HeightCheck values with the numbers a message
 * needs and leave the wording to each front end. ScaleOfHeights, DefaultUnitSize and the two
 * readers settle how heights are typed and what they default to. CutsAtEngravingDepth decides from
 * names alone whether the depth is judged at all.
 */
#include "generation/program/height_rules.h"

#include "generation/fonts/hershey_face.h"
#include "generation/program/numbers.h"
#include "generation/text/utf8_text.h"

namespace scrivafresa {

std::int64_t MaxUnitTravel(ProgramUnits units) {
    // With three decimals in millimetres a unit is 1000 steps, so the limit is 100000 steps;
    // inches allow 4 units.
    const std::int64_t unit = StepsPerUnit(UnitDecimals(units));
    return units == ProgramUnits::Inches ? 4 * unit : 100 * unit;
}

HeightChecks CheckHeights(const ProgramSettings& settings, ProgramUnits units, bool depthUsed) {
    HeightChecks checks;
    const std::optional<UnitSize>& size = settings.unitSize;
    // Without a unit size the heights are whole steps, so messages print them with no decimals.
    const int decimals = size ? size->decimals : 0;
    const std::int64_t travel = size ? size->travelHeight : settings.travelHeight;
    const std::int64_t depth = size ? size->engravingDepth : settings.engravingDepth;
    checks.travel = {HeightFault::None, travel, 0, 0, decimals};
    checks.depth = {HeightFault::None, depth, 0, 0, decimals};
    // Only a run sized by a text height has a travel ceiling, and the travel is judged even when
    // the depth is not.
    if (size && travel > MaxUnitTravel(units)) {
        checks.travel.fault = HeightFault::TravelTooHigh;
        checks.travel.limit = MaxUnitTravel(units);
    }
    if (!depthUsed) return checks;
    // Worked: an em of 10000 steps and a depth of -3000 give 12000 > 10000, so the depth is
    // refused with a limit of 2500; a depth of -2500 gives exactly 10000 and passes.
    if (size && -depth * 4 > size->emHeight) {
        checks.depth.fault = HeightFault::DepthPastQuarter;
        // Truncated: the deepest depth the steps can write that stays within the quarter.
        checks.depth.limit = size->emHeight / 4;
        checks.depth.textHeight = size->emHeight;
    } else if (depth >= 0) {
        checks.depth.fault = HeightFault::DepthCutsNothing;
    }
    return checks;
}

HeightCheck CheckTravel(std::int64_t travel, std::optional<std::int64_t> depth, int decimals) {
    HeightCheck check{HeightFault::None, travel, 0, 0, decimals};
    // The surface is tested first, so only a travel above 0 is compared with the depth: travel 2
    // against depth 3 is refused, while any depth below the surface never trips it.
    if (travel <= 0) {
        check.fault = HeightFault::TravelAtSurface;
    } else if (depth && travel <= *depth) {
        check.fault = HeightFault::TravelNotAboveDepth;
        check.limit = *depth;
    }
    return check;
}

HeightCheck CheckTravel(const ProgramSettings& settings, bool depthUsed) {
    // Whole heights are steps of no decimals.
    const std::optional<UnitSize>& size = settings.unitSize;
    const std::int64_t depth = size ? size->engravingDepth : settings.engravingDepth;
    return CheckTravel(size ? size->travelHeight : settings.travelHeight,
                       depthUsed ? std::optional<std::int64_t>(depth) : std::nullopt,
                       size ? size->decimals : 0);
}

HeightScale ScaleOfHeights(bool forController, bool hasTextHeight, ProgramUnits units) {
    // A text height decides first, whatever the target; without one a bare program takes pixels,
    // and only a controller program in inches cannot be sized.
    if (hasTextHeight) return HeightScale::Units;
    if (!forController) return HeightScale::BarePixels;
    return units == ProgramUnits::Inches ? HeightScale::InchesNeedTextHeight
                                         : HeightScale::ControllerPixels;
}

UnitSize DefaultUnitSize(ProgramUnits units, std::int64_t emHeight) {
    UnitSize size;
    const bool inches = units == ProgramUnits::Inches;
    size.decimals = UnitDecimals(units);
    const std::int64_t unit = StepsPerUnit(size.decimals);
    size.emHeight = emHeight;
    // With four decimals in inches a unit is 10000 steps, giving travel 1000 and depth -100; in
    // mm, 2000 and -1000.
    size.travelHeight = inches ? unit / 10 : 2 * unit;
    size.engravingDepth = inches ? -unit / 100 : -unit;
    return size;
}

std::optional<std::int64_t> ReadUnitHeight(std::string_view text, ProgramUnits units) {
    const int decimals = UnitDecimals(units);
    const std::int64_t highest = kMaxUnitHeight * StepsPerUnit(decimals);
    return ReadFixed(text, decimals, -highest, highest);
}

std::optional<std::int64_t> ReadTextHeight(std::string_view text, ProgramUnits units) {
    const int decimals = UnitDecimals(units);
    // The lowest value is 1 step, so a text height of zero or below reads as nothing, unlike the
    // heights ReadUnitHeight reads.
    return ReadFixed(text, decimals, 1, kMaxUnitHeight * StepsPerUnit(decimals));
}

bool CutsAtEngravingDepth(const StrategySettings& strategy, std::string_view text,
                          const EngravingFont& font, const std::optional<std::string>& fontFile) {
    if (strategy.strategy != Strategy::VCarve) return true;
    const bool strokeFace =
        fontFile ? IsStrokeFontFile(*fontFile) : FindStrokeFace(font.Name) != nullptr;
    // Under V-carve an outline face carves every glyph from its region, so nothing is cut at the
    // depth.
    if (!strokeFace || text.empty()) return false;
    // The bars run under or through the whole text.
    if (font.Style.underline || font.Style.strikeOut) return true;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = DecodeCharacter(text, i);
        // Spaces and characters that do not decode draw no stroke, so they alone never make the
        // depth used.
        if (!c || *c == U' ') continue;
        // A stroke font file draws what it lacks as its box; a named face leaves the
        // characters beyond its own to outline faces.
        if (fontFile || (*c > U' ' && *c <= U'~')) return true;
    }
    return false;
}

}  // namespace scrivafresa
