#pragma once

// The path program: the sub-pixel paths of any strategy, at the engraving depth or at varying
// depths, at the pixel scale or in program units. It is not the outline program
// (engraving_program.h), whose whole-pixel tracing must stay as it is; the two share the
// writer they write through (program_writer.h).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "generation/geometry/text_outline.h"
#include "generation/paths/point_limit.h"
#include "generation/paths/toolpath.h"
#include "generation/program/engraving_program.h"

namespace scrivafresa {

// The scaled y (hundredths, y downward) that the outline program of this outline turns into
// Y 0: the lowest written point of the whole-pixel outline, never above the origin. Paths
// written against it land where the outline program would put the same text.
std::int64_t OutlineFlip(const TextOutline& outline, int scale);

// Cuts every path in the outline program's frame: X is the pixel x times the scale, rounded to
// the nearest hundredth, and Y is `flip` minus the scaled y. Each path: lift, rapid move to its
// first point, plunge, a cut to each further point and, for a closed path, back to its first.
// A path cut at the engraving depth plunges to that whole Z; a path of varying depth plunges
// to its first depth and cuts with a Z on every move, in hundredths like X and Y (depths are
// pixels times the scale). A path with any point at or beyond the point limit is left out
// whole, and its character counted in `charactersLeftOut`.
EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     std::int64_t flip);

// How the path program turns pixels into the numbers it writes.
struct PathScale {
    double stepsPerPixel = 100;  // steps of 10^-decimals of a program unit per pixel
    int decimals = 2;
    double pointLimit = kPointLimit;  // pixels; a path reaching it is left out whole
    // Above 0: runs of points within this many steps of a circle are written as arcs (G2/G3).
    double arcTolerance = 0;
    std::size_t arcLookBack = 0;  // see ArcRules
    // Arcs only where a path follows the font's curves (ToolPath::curves), fitted to the curves
    // themselves; the rest of every path is cut as lines.
    bool arcsOnCurves = false;
};

// The same, in the steps of `scale`, with `flip` in those steps; lifts and plunges at the
// heights of the settings' unit size when it is set.
EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     const PathScale& scale, std::int64_t flip);
EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     const PathScale& scale, std::int64_t flip,
                                     const ControllerWords& controller);

// The length of the rapid moves, lifts included, of the program the functions above write of
// these paths (with `controller`: made ready for it), as MeasureProgram reads it from the text,
// reckoned without writing the text. None where that takes the writing itself: arcs fitted to
// the font's curves, or a controller whose own words move the tool.
std::optional<double> PathProgramRapidLength(const ToolPaths& paths,
                                             const ProgramSettings& settings,
                                             const PathScale& scale, std::int64_t flip,
                                             const ControllerWords* controller = nullptr);
// The same at the pixel scale, as the program of the outline's frame is written.
std::optional<double> PathProgramRapidLength(const ToolPaths& paths,
                                             const ProgramSettings& settings, std::int64_t flip,
                                             const ControllerWords* controller = nullptr);

// The same paths made ready for a controller, with the header, feeds and end of the outline
// program's controller-ready form (nothing to cut: the header's modal words and the end only).
EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     std::int64_t flip, const ControllerWords& controller);

}  // namespace scrivafresa
