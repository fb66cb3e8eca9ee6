#include "fuzz/program_checks.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace scrivafresa::fuzzing {
namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "program fault: %s\n", what);
    std::abort();
}

std::size_t LineEnds(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

}  // namespace

void CheckProgram(const EngravingProgram& program) {
    if (program.lineCount != LineEnds(program.text)) Fault("line count differs from line ends");
    if (!program.text.empty() && !program.text.ends_with("\r\n"))
        Fault("the last line has no line end");
    for (const PreviewStroke& stroke : program.strokes)
        if (stroke.line >= program.lineCount) Fault("a stroke names a line past the program");
    const ExtentsBox& box = program.box;
    if (box.minX > 0 || box.minY > 0 || box.maxX < 0 || box.maxY < 0)
        Fault("the extents leave out the origin");
    if (program.extents != FormatExtents(box)) Fault("the extents text differs from the box");
}

}  // namespace scrivafresa::fuzzing
