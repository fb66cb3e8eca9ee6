#include "window/field_heights.h"

#include <limits>
#include <optional>

#include "generation/program/height_rules.h"
#include "generation/program/numbers.h"
#include "generation/program/program_text.h"

namespace scrivafresa {
namespace {

const QString kTravelField = QStringLiteral("Z 位移");
const QString kDepthField = QStringLiteral("Z 雕刻深度");
const QString kRapidsInTheWork = QStringLiteral("：快速移动会穿过工件");

QString Typed(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::int32_t> ReadHeight(std::string_view text, const QString& field,
                                       QString& problem) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (const auto value = ReadStrictWhole(text, low, high))
        return static_cast<std::int32_t>(*value);
    problem = QStringLiteral("控制器程序的 %1 须为 %2 至 %3 之间的整数，不能是“%4”")
                  .arg(field)
                  .arg(low)
                  .arg(high)
                  .arg(Typed(text));
    return std::nullopt;
}

// A broken height rule of the core, in the window's words.
QString RuleText(const HeightCheck& check, ProgramUnits units) {
    auto text = [&check](std::int64_t steps) { return StepsText(steps, check.decimals); };
    switch (check.fault) {
        case HeightFault::None:
            break;
        case HeightFault::DepthPastQuarter:
            return QStringLiteral("%1 %2 比文字高度 %3 的四分之一还深（最深 %4）")
                .arg(kDepthField, text(check.height), text(check.textHeight), text(check.limit));
        case HeightFault::TravelTooHigh:
            return QStringLiteral("%1 %2 高于最高的抬刀高度 %3 %4")
                .arg(kTravelField, text(check.height), text(check.limit),
                     units == ProgramUnits::Inches ? QStringLiteral("英寸")
                                                   : QStringLiteral("毫米"));
        case HeightFault::DepthCutsNothing:
            return QStringLiteral("%1 %2 不低于工件表面（Z 0）：什么也切不到")
                .arg(kDepthField, text(check.height));
        case HeightFault::TravelAtSurface:
            return QStringLiteral("%1 %2 不高于工件表面（Z 0）")
                       .arg(kTravelField, text(check.height)) +
                   kRapidsInTheWork;
        case HeightFault::TravelNotAboveDepth:
            return QStringLiteral("%1 %2 不高于 %3 %4")
                       .arg(kTravelField, text(check.height), kDepthField, text(check.limit)) +
                   kRapidsInTheWork;
    }
    return {};
}

// The travel height against the work surface and, when the run cuts at it, the depth.
QString TravelProblem(std::int64_t travel, std::optional<std::int64_t> depth, int decimals) {
    return RuleText(CheckTravel(travel, depth, decimals), ProgramUnits::Millimetres);
}

// The core's rules on the heights read: a refusal at its field, or the depth's warning.
void ApplyRules(const ProgramSettings& settings, ProgramUnits units, bool depthUsed,
                QString& travelProblem, QString& depthProblem, QString& depthWarning) {
    const HeightChecks checks = CheckHeights(settings, units, depthUsed);
    if (travelProblem.isEmpty() && checks.travel.Refuses())
        travelProblem = RuleText(checks.travel, units);
    if (depthProblem.isEmpty() && checks.depth.Refuses())
        depthProblem = RuleText(checks.depth, units);
    if (checks.depth.fault == HeightFault::DepthCutsNothing)
        depthWarning = RuleText(checks.depth, units);
}

}  // namespace

FieldHeights ReadFieldHeights(std::string_view travelText, std::string_view depthText,
                              bool depthUsed) {
    FieldHeights heights;
    const auto travel = ReadHeight(travelText, kTravelField, heights.travelProblem);
    const auto depth =
        depthUsed ? ReadHeight(depthText, kDepthField, heights.depthProblem) : std::nullopt;
    if (travel) heights.travel = *travel;
    if (depth) heights.depth = *depth;
    if (travel) heights.travelProblem = TravelProblem(*travel, depth, 0);
    if (depth) {
        ProgramSettings settings;
        settings.travelHeight = heights.travel;
        settings.engravingDepth = heights.depth;
        QString unused;
        ApplyRules(settings, ProgramUnits::Millimetres, true, unused, heights.depthProblem,
                   heights.depthWarning);
    }
    return heights;
}

QString StepsText(std::int64_t steps, int decimals) {
    return QString::fromStdString(ShortestText(steps, decimals));
}

UnitHeights ReadUnitHeights(std::string_view travelText, std::string_view depthText,
                            std::int64_t emHeight, ProgramUnits units, bool depthUsed) {
    UnitHeights heights;
    UnitSize& size = heights.size;
    const bool inches = units == ProgramUnits::Inches;
    // Unused, the depth keeps the units' default and is never written.
    size = DefaultUnitSize(units, emHeight);
    const QString decimals =
        inches ? QStringLiteral("英寸最多四位小数") : QStringLiteral("毫米最多三位小数");
    auto read = [&](std::string_view text, const QString& field, QString& problem) {
        const auto steps = ReadUnitHeight(text, units);
        if (!steps)
            problem = QStringLiteral("%1 须为 -%2 至 %2 之间的数（%3），不能是“%4”")
                          .arg(field)
                          .arg(kMaxUnitHeight)
                          .arg(decimals, Typed(text));
        return steps;
    };
    const auto travel = read(travelText, kTravelField, heights.travelProblem);
    const auto depth =
        depthUsed ? read(depthText, kDepthField, heights.depthProblem) : std::nullopt;
    if (travel) size.travelHeight = *travel;
    if (depth) size.engravingDepth = *depth;
    if (travel) heights.travelProblem = TravelProblem(*travel, depth, size.decimals);
    ProgramSettings settings;
    settings.unitSize = size;
    QString travelRule, depthRule;
    ApplyRules(settings, units, depth.has_value(), travelRule, depthRule, heights.depthWarning);
    if (travel && heights.travelProblem.isEmpty()) heights.travelProblem = travelRule;
    if (depth) heights.depthProblem = depthRule;
    return heights;
}

}  // namespace scrivafresa
