#pragma once

#include <optional>
#include <string>

#include "generation/program/engraving_program.h"
#include "generation/program/height_rules.h"

namespace scrivafresa::cli {

// --travel, --depth, --text-height and --tolerance as given, read together once the units are
// known.
struct HeightTexts {
    std::optional<std::string> travel;
    std::optional<std::string> depth;
    std::optional<std::string> textHeight;
    std::optional<std::string> tolerance;  // read like the text height, at most one unit
};

// Reads the heights into the settings: with a text height, as a unit size at the units'
// decimals (three in mm, four in inch); else as whole numbers at the pixel scale. Returns why
// they cannot be read, or nothing.
std::optional<std::string> ReadHeights(const HeightTexts& texts, bool forController,
                                       ProgramUnits units, ProgramSettings& settings);

// Why the travel height lets the rapid moves run along or inside the work, or nothing. The
// depth counts only when the run cuts at it.
std::optional<std::string> TravelProblem(const ProgramSettings& settings, bool depthUsed);

// A broken height rule in words, the option named.
std::string HeightRuleText(const HeightCheck& check, ProgramUnits units);

}  // namespace scrivafresa::cli
