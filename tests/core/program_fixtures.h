#pragma once

// What the core tests build outlines from and read programs back as.

#include <string>
#include <string_view>
#include <vector>

#include "generation/geometry/text_outline.h"
#include "generation/program/engraving_program.h"

namespace scrivafresa::test_support {

// The type of a figure's last point.
inline constexpr std::uint8_t kClose = PT_LINETO | PT_CLOSEFIGURE;

// The program's lines as strings, without their CR LF, for matchers to compare.
inline std::vector<std::string> LinesOf(const EngravingProgram& program) {
    std::vector<std::string> lines;
    for (std::string_view line : program.Lines()) lines.emplace_back(line);
    return lines;
}

}  // namespace scrivafresa::test_support
