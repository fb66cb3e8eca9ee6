#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "generation/engraving_program.h"

namespace scrivafresa {

// The travel height and the depth typed into the form, read as the command line reads
// --travel and --depth for a controller-ready program: whole numbers, nothing else, and the
// travel height above both the work surface and the depth. A problem names its field.
struct FieldHeights {
    std::int32_t travel = 0;
    std::int32_t depth = 0;
    QString travelProblem;  // empty when the travel height can be used
    QString depthProblem;   // empty when the depth can be used
};

FieldHeights ReadFieldHeights(std::string_view travelText, std::string_view depthText);

// Steps of `decimals` decimals as the shortest decimal text: 12500 at three -> "12.5".
QString StepsText(std::int64_t steps, int decimals);

// The same for a program sized in units by a text height (`emHeight` in steps of the units'
// decimals), read as the command line reads --travel and --depth with --text-height: three
// decimals in mm, four in inch, and a depth that reaches the text height refused.
struct UnitHeights {
    UnitSize size;
    QString travelProblem;
    QString depthProblem;
};

UnitHeights ReadUnitHeights(std::string_view travelText, std::string_view depthText,
                            std::int64_t emHeight, ProgramUnits units);

}  // namespace scrivafresa
