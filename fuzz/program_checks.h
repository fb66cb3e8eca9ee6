#pragma once

#include "generation/engraving_program.h"

namespace scrivafresa::fuzzing {

// What every program must satisfy whatever the outline: as many lines as line ends, strokes
// that name lines of the program, extents that hold the origin and read as the box. Aborts
// with a message when one does not hold.
void CheckProgram(const EngravingProgram& program);

}  // namespace scrivafresa::fuzzing
