#include "window/field_heights.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "generation/numbers.h"
#include "generation/program_text.h"

namespace scrivafresa {
namespace {

const QString kTravelField = QStringLiteral("Z 位移");
const QString kDepthField = QStringLiteral("Z 雕刻深度");

std::optional<std::int32_t> ReadHeight(std::string_view text, const QString& field,
                                       QString& problem) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (const auto value = ReadStrictWhole(text, low, high))
        return static_cast<std::int32_t>(*value);
    problem = QStringLiteral(
                  "%1 needs a whole number from %2 to %3 for a controller-ready "
                  "program, not \"%4\"")
                  .arg(field)
                  .arg(low)
                  .arg(high)
                  .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return std::nullopt;
}

}  // namespace

FieldHeights ReadFieldHeights(std::string_view travelText, std::string_view depthText) {
    FieldHeights heights;
    const auto travel = ReadHeight(travelText, kTravelField, heights.travelProblem);
    const auto depth = ReadHeight(depthText, kDepthField, heights.depthProblem);
    if (travel) heights.travel = *travel;
    if (depth) heights.depth = *depth;
    if (!travel) return heights;
    const QString rapids = QStringLiteral(": the rapid moves would run through the work");
    if (*travel <= 0)
        heights.travelProblem = QStringLiteral("%1 %2 is not above the work surface (Z 0)")
                                    .arg(kTravelField)
                                    .arg(*travel) +
                                rapids;
    else if (depth && *travel <= *depth)
        heights.travelProblem = QStringLiteral("%1 %2 is not above %3 %4")
                                    .arg(kTravelField)
                                    .arg(*travel)
                                    .arg(kDepthField)
                                    .arg(*depth) +
                                rapids;
    return heights;
}

QString StepsText(std::int64_t steps, int decimals) {
    return QString::fromStdString(ShortestText(steps, decimals));
}

UnitHeights ReadUnitHeights(std::string_view travelText, std::string_view depthText,
                            std::int64_t emHeight, ProgramUnits units) {
    UnitHeights heights;
    UnitSize& size = heights.size;
    const bool inches = units == ProgramUnits::Inches;
    size.decimals = UnitDecimals(units);
    size.emHeight = emHeight;
    const std::int64_t unit = StepsPerUnit(size.decimals);
    const QString decimals =
        inches ? QStringLiteral("four decimals in inches") : QStringLiteral("three decimals in mm");
    auto read = [&](std::string_view text, const QString& field, QString& problem) {
        const auto steps =
            ReadFixed(text, size.decimals, -kMaxUnitHeight * unit, kMaxUnitHeight * unit);
        if (!steps)
            problem = QStringLiteral("%1 needs a number from -%2 to %2 with at most %3, not \"%4\"")
                          .arg(field)
                          .arg(kMaxUnitHeight)
                          .arg(decimals)
                          .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        return steps;
    };
    const auto travel = read(travelText, kTravelField, heights.travelProblem);
    const auto depth = read(depthText, kDepthField, heights.depthProblem);
    if (travel) size.travelHeight = *travel;
    if (depth) size.engravingDepth = *depth;
    // A cut as deep as the letters are tall leaves no letters.
    if (depth && std::abs(*depth) >= emHeight)
        heights.depthProblem = QStringLiteral("%1 %2 reaches the text height %3")
                                   .arg(kDepthField, StepsText(*depth, size.decimals),
                                        StepsText(emHeight, size.decimals));
    if (!travel) return heights;
    const QString rapids = QStringLiteral(": the rapid moves would run through the work");
    if (*travel <= 0)
        heights.travelProblem = QStringLiteral("%1 %2 is not above the work surface (Z 0)")
                                    .arg(kTravelField, StepsText(*travel, size.decimals)) +
                                rapids;
    else if (depth && *travel <= *depth)
        heights.travelProblem = QStringLiteral("%1 %2 is not above %3 %4")
                                    .arg(kTravelField, StepsText(*travel, size.decimals),
                                         kDepthField, StepsText(*depth, size.decimals)) +
                                rapids;
    return heights;
}

}  // namespace scrivafresa
