#include "tests/support/program_moves.h"

#include <sstream>

namespace scrivafresa::test_support {

namespace {

// The line without its comments.
std::string Code(const std::string& line) {
    std::string code;
    int depth = 0;
    for (const char c : line) {
        if (c == ';' && depth == 0) break;
        if (c == '(') ++depth;
        if (depth == 0) code += c;
        if (c == ')' && depth > 0) --depth;
    }
    return code;
}

MoveKind KindOf(const std::string& word) {
    if (word == "G0" || word == "G00") return MoveKind::Rapid;
    if (word == "G1" || word == "G01") return MoveKind::Line;
    if (word == "G2" || word == "G02" || word == "G3" || word == "G03") return MoveKind::Arc;
    return MoveKind::Other;
}

}  // namespace

std::vector<ProgramMove> MovesOf(const std::string& program) {
    std::vector<ProgramMove> moves;
    ToolPoint at;
    std::istringstream lines(program);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(Code(line));
        std::string word;
        if (!(words >> word)) continue;
        ProgramMove move{KindOf(word), at, at, false};
        bool stated = false;
        do {
            if (word.size() < 2) continue;
            const char axis = word[0];
            if (axis != 'X' && axis != 'Y' && axis != 'Z') continue;
            const double value = std::stod(word.substr(1));
            (axis == 'X' ? at.x : axis == 'Y' ? at.y : at.z) = value;
            move.inPlane = move.inPlane || axis != 'Z';
            stated = true;
        } while (words >> word);
        move.to = at;
        if (stated || move.kind != MoveKind::Other) moves.push_back(move);
    }
    return moves;
}

}  // namespace scrivafresa::test_support
