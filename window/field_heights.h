#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "generation/program/engraving_program.h"

namespace scrivafresa {

// The travel height and the depth typed into the form, read as the command line reads
// --travel and --depth for a controller-ready program: whole numbers, nothing else, and the
// travel height above both the work surface and the depth. A problem names its field. A depth
// the run does not use (`depthUsed` false: V-carve without strokes) is not read at all.
struct FieldHeights {
    std::int32_t travel = 0;
    std::int32_t depth = 0;
    QString travelProblem;  // empty when the travel height can be used
    QString depthProblem;   // empty when the depth can be used
    QString depthWarning;   // a depth that can be used but cuts nothing, or empty
};

FieldHeights ReadFieldHeights(std::string_view travelText, std::string_view depthText,
                              bool depthUsed = true);

// Steps of `decimals` decimals as the shortest decimal text: 12500 at three -> "12.5".
QString StepsText(std::int64_t steps, int decimals);

// The same for a program sized in units by a text height (`emHeight` in steps of the units'
// decimals), read as the command line reads --travel and --depth with --text-height: three
// decimals in mm, four in inch, a depth deeper than a quarter of the text height and a
// travel height above 100 mm (4 in) refused.
struct UnitHeights {
    UnitSize size;
    QString travelProblem;
    QString depthProblem;
    QString depthWarning;
};

UnitHeights ReadUnitHeights(std::string_view travelText, std::string_view depthText,
                            std::int64_t emHeight, ProgramUnits units, bool depthUsed = true);

}  // namespace scrivafresa
