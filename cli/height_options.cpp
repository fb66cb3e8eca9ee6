#include "cli/height_options.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <tuple>

#include "cli/problem_text.h"
#include "generation/program/numbers.h"
#include "generation/program/program_text.h"

namespace scrivafresa::cli {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

struct WholeHeight {
    std::optional<std::int32_t> value;
    std::string problem;
};

// A height of a program sized by the pixel scale: a whole number.
WholeHeight ReadWholeHeight(std::string_view option, std::string_view text, bool forController) {
    if (const auto read = ReadStrictWhole(text, kInt32Min, kInt32Max))
        return {static_cast<std::int32_t>(*read), {}};
    if (forController && ReadFixed(text, 4, -kMaxRateThousandths, kMaxRateThousandths))
        return {std::nullopt, std::string(option) + " " + std::string(text) +
                                  ": a height with decimals needs --text-height"};
    return {std::nullopt, WholeNumberProblem(option, text, kInt32Min, kInt32Max)};
}

// The unit size of --text-height with the heights read at the units' decimals, or why not.
std::optional<std::string> ReadUnitSize(const HeightTexts& texts, ProgramUnits units,
                                        std::optional<UnitSize>& size) {
    const bool inches = units == ProgramUnits::Inches;
    const std::string decimalsText = inches ? "four decimals in inches" : "three decimals in mm";
    const auto height = ReadTextHeight(*texts.textHeight, units);
    if (!height)
        return "--text-height needs a number above 0 up to " + std::to_string(kMaxUnitHeight) +
               " with at most " + decimalsText + ", not " + Quoted(*texts.textHeight);
    UnitSize read = DefaultUnitSize(units, *height);
    for (auto [option, text, value] : {std::tuple{"--travel", &texts.travel, &read.travelHeight},
                                       std::tuple{"--depth", &texts.depth, &read.engravingDepth}}) {
        if (!*text) continue;
        const auto steps = ReadUnitHeight(**text, units);
        if (!steps)
            return std::string(option) + " needs a number from -" + std::to_string(kMaxUnitHeight) +
                   " to " + std::to_string(kMaxUnitHeight) + " with at most " + decimalsText +
                   ", not " + Quoted(**text);
        *value = *steps;
    }
    if (texts.tolerance) {
        const auto steps = ReadTextHeight(*texts.tolerance, units);
        if (!steps || *steps > StepsPerUnit(read.decimals))
            return "--tolerance needs a number above 0 up to 1 with at most " + decimalsText +
                   ", not " + Quoted(*texts.tolerance);
        read.tolerance = *steps;
    }
    size = read;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadHeights(const HeightTexts& texts, bool forController,
                                       ProgramUnits units, ProgramSettings& settings) {
    if (texts.textHeight) return ReadUnitSize(texts, units, settings.unitSize);
    for (auto [option, text, value] :
         {std::tuple{"--travel", &texts.travel, &settings.travelHeight},
          std::tuple{"--depth", &texts.depth, &settings.engravingDepth}}) {
        if (!*text) continue;
        const WholeHeight read = ReadWholeHeight(option, **text, forController);
        if (!read.value) return read.problem;
        *value = *read.value;
    }
    return std::nullopt;
}

std::optional<std::string> TravelProblem(const ProgramSettings& settings, bool depthUsed) {
    const HeightCheck check = CheckTravel(settings, depthUsed);
    if (check.fault == HeightFault::None) return std::nullopt;
    return HeightRuleText(check, ProgramUnits::Millimetres);
}

std::string HeightRuleText(const HeightCheck& check, ProgramUnits units) {
    auto text = [&check](std::int64_t steps) { return ShortestText(steps, check.decimals); };
    switch (check.fault) {
        case HeightFault::None:
            break;
        case HeightFault::DepthPastQuarter:
            return "--depth " + text(check.height) +
                   " cuts deeper than a quarter of the text height " + text(check.textHeight) +
                   " (at most " + text(check.limit) + " deep)";
        case HeightFault::TravelTooHigh:
            return "--travel " + text(check.height) + " is above the highest travel height, " +
                   text(check.limit) + (units == ProgramUnits::Inches ? " in" : " mm");
        case HeightFault::DepthCutsNothing:
            return "--depth " + text(check.height) +
                   " is not below the work surface (Z 0): it cuts nothing";
        case HeightFault::TravelAtSurface:
            return "--travel " + text(check.height) + " is not above the work surface (Z 0)";
        case HeightFault::TravelNotAboveDepth:
            return "--travel " + text(check.height) + " is not above --depth " + text(check.limit);
    }
    return {};
}

}  // namespace scrivafresa::cli
