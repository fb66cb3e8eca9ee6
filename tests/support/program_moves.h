#pragma once

#include <string>
#include <vector>

// A written program read back as the tool's moves, for tests that check what a program cuts
// rather than how its lines are spelled.
namespace scrivafresa::test_support {

// Where the tool is, in the program's units; it starts at the origin.
struct ToolPoint {
    double x = 0, y = 0, z = 0;
};

// What a line's first word makes of it: G0, G1, G2/G3, or any other line.
enum class MoveKind { Rapid, Line, Arc, Other };

struct ProgramMove {
    MoveKind kind = MoveKind::Other;
    ToolPoint from, to;
    bool inPlane = false;  // the line states X or Y
};

// Every line that starts with a move word or states a coordinate, in the program's order;
// comments in parentheses or after ';' are skipped.
std::vector<ProgramMove> MovesOf(const std::string& program);

}  // namespace scrivafresa::test_support
