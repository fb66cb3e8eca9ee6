#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scrivafresa {

// Reads a number typed into an edit the permissive way the window always has: leading blanks
// (tab, LF, VT, FF, CR, space) skipped, one optional sign, then decimal digits up to the first
// other character. No digit reads as 0, "2mm" as 2, "1.5" as 1. A value beyond 32 bits
// saturates at the 32-bit limit, so a huge travel height can never turn into a plunge.
std::int32_t ReadWholeNumber(std::string_view text);

// The strict readings of the command line and of the window's controller-ready settings.
// Feeds and spindle speeds: above 0, at most a million, to three decimals.
inline constexpr std::int64_t kMaxRateThousandths = 1'000'000'000;

// A whole number written as an optional sign and decimal digits, nothing else, within
// [low, high].
std::optional<std::int64_t> ReadStrictWhole(std::string_view text, std::int64_t low,
                                            std::int64_t high);

// A number written as an optional sign, digits and at most `decimals` (0 to 4) decimals after a
// point ("-0.25", "2"), in steps of 10^-decimals, within [low, high] steps.
std::optional<std::int64_t> ReadFixed(std::string_view text, int decimals, std::int64_t low,
                                      std::int64_t high);

// A decimal number of at most three decimals ("300", "12.5", "0"), unsigned, in thousandths, at
// most kMaxRateThousandths.
std::optional<std::int64_t> ReadThousandths(std::string_view text);

// A positive decimal number of at most three decimals ("300", "12.5"), in thousandths, at
// most kMaxRateThousandths.
std::optional<std::int64_t> ReadRate(std::string_view text);

// A number of at most three decimals within [low, high], both in thousandths.
std::optional<double> ReadDecimal(std::string_view text, std::int64_t low, std::int64_t high);

}  // namespace scrivafresa
