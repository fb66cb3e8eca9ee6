#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scrivafresa::cli {

// A name or a value as given, in quotes, so that an empty one or one with blanks shows.
inline std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

inline std::string WholeNumberProblem(std::string_view option, std::string_view value,
                                      std::int64_t low, std::int64_t high) {
    return std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not " + Quoted(value);
}

}  // namespace scrivafresa::cli
