#pragma once

#include "generation/program/engraving_program.h"

namespace scrivafresa::fuzzing {

// What every program must satisfy whatever the outline: as many lines as line ends, strokes
// that name lines of the program, extents that hold the origin and read as the box. Aborts
// with a message when one does not hold.
void CheckProgram(const EngravingProgram& program);

// What the short order keeps of the program in the order as it is: the same extents and
// left-out characters, the same carving (the same segments cut, each point as deep; linked
// paths run again along some of them), and rapids never longer, but for the rounding of each
// move's ends to the program's steps.
void CheckShortOrder(const EngravingProgram& shortOrder, const EngravingProgram& asIs);

[[noreturn]] void Fault(const char* what);

}  // namespace scrivafresa::fuzzing
