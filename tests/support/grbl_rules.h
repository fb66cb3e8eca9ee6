#pragma once

#include <string>
#include <vector>

// GRBL 1.1's rules for the lines it is sent, written from its documentation, for tests that
// check a program a GRBL machine would take whole.
namespace scrivafresa::test_support {

// Why a line (its line end removed) breaks a rule of GRBL 1.1, or "": it fits the 80-byte line
// buffer with its CR LF and holds only words of the codes a program like ours writes, each a
// letter and a plain decimal number.
std::string GrblLineProblem(const std::string& line);

// GRBL's arc radius rule, in mm after an inch program's conversion: the distances from an
// arc's centre (I and J from where it starts) to its start and to its end may differ by 0.005
// mm, or by up to 0.5 mm when that is within 0.1% of the radius. The first line that breaks
// it, or "".
std::string ArcRadiusProblem(const std::vector<std::string>& lines);

}  // namespace scrivafresa::test_support
