#pragma once

#include <string>

#include "generation/program/engraving_program.h"

namespace scrivafresa {

// The program's toolpath as an SVG document: travel moves blue, cuts red, Y up, one program
// unit per SVG unit, from the program origin through every written point. It is drawn from the
// program's strokes, whose coordinates are the very steps its lines were written from, so the
// picture shows exactly what the machine will do. With a V-bit's included angle (degrees, above
// 0), the cuts that carry a depth are also drawn as the area the bit cuts at the surface: a
// width of 2 * depth * tan(angle / 2) around each cut, and the width of the bit's flat tip
// (`tipWidth`, program units) more.
std::string DrawToolpathSvg(const EngravingProgram& program, double vBitAngle = 0,
                            double tipWidth = 0);

}  // namespace scrivafresa
