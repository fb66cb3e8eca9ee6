#include "generation/program/numbers.h"

#include <charconv>
#include <limits>

namespace scrivafresa {

std::int32_t ReadWholeNumber(std::string_view text) {
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude toward the limit of the sign's side, then stop growing.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int64_t> ReadStrictWhole(std::string_view text, std::int64_t low,
                                            std::int64_t high) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Both limits of a 32-bit value fit well inside 63 bits, so anything larger is out.
    if (magnitude > std::uint64_t{1} << 62) return std::nullopt;
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ReadFixed(std::string_view text, int decimals, std::int64_t low,
                                      std::int64_t high) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Twelve digits and four decimals stay far inside 63 bits.
    if (whole.empty() || whole.size() > 12 || decimals < 0 || decimals > 4) return std::nullopt;
    if (point != std::string_view::npos &&
        (fraction.empty() || fraction.size() > static_cast<std::size_t>(decimals)))
        return std::nullopt;
    std::int64_t steps = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        steps = steps * 10 + (c - '0');
    }
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    steps *= unit;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        unit /= 10;
        steps += (c - '0') * unit;
    }
    if (negative) steps = -steps;
    if (steps < low || steps > high) return std::nullopt;
    return steps;
}

std::optional<std::int64_t> ReadThousandths(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    return ReadFixed(text, 3, 0, kMaxRateThousandths);
}

std::optional<std::int64_t> ReadRate(std::string_view text) {
    const auto thousandths = ReadThousandths(text);
    if (!thousandths || *thousandths <= 0) return std::nullopt;
    return thousandths;
}

std::optional<double> ReadDecimal(std::string_view text, std::int64_t low, std::int64_t high) {
    const auto thousandths = ReadRate(text);
    if (!thousandths || *thousandths < low || *thousandths > high) return std::nullopt;
    return static_cast<double>(*thousandths) / 1000;
}

}  // namespace scrivafresa
