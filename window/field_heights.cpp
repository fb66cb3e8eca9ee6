#include "window/field_heights.h"

#include <limits>
#include <optional>

#include "generation/numbers.h"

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

}  // namespace scrivafresa
