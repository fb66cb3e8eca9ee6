#pragma once

#include <cstdint>
#include <vector>

namespace scrivafresa {

// Point types of a flattened outline. A figure is one PT_MOVETO point, PT_LINETO points, and
// its last point carries PT_CLOSEFIGURE as well (PT_LINETO | PT_CLOSEFIGURE == 3).
inline constexpr std::uint8_t PT_CLOSEFIGURE = 1;
inline constexpr std::uint8_t PT_LINETO = 2;
inline constexpr std::uint8_t PT_MOVETO = 6;

// The character index a point carries once the text is longer than any front end takes;
// later characters share it.
inline constexpr std::uint16_t kLastCharacterIndex = 0xFFFF;

// One point of the outline of a text, in whole pixels: (0, 0) is the top-left corner of the
// first character cell and y grows downward. `character` is the index, counted in characters
// from 0, of the character of the text that the point traces, so that what a program leaves
// out can be told in characters.
struct OutlinePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t type = PT_LINETO;
    std::uint16_t character = 0;
    bool operator==(const OutlinePoint&) const = default;
};

using TextOutline = std::vector<OutlinePoint>;

inline bool StartsFigure(const OutlinePoint& point) {
    return (point.type & ~PT_CLOSEFIGURE) == PT_MOVETO;
}

inline bool ClosesFigure(const OutlinePoint& point) {
    return (point.type & PT_CLOSEFIGURE) != 0;
}

}  // namespace scrivafresa
