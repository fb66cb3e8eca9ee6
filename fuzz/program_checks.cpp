#include "fuzz/program_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generation/program/job_figures.h"
#include "generation/program/program_text.h"

namespace scrivafresa::fuzzing {

void Fault(const char* what) {
    std::fprintf(stderr, "program fault: %s\n", what);
    std::abort();
}

namespace {

std::size_t LineEnds(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

using Place = std::array<std::string_view, 3>;  // X, Y and Z as written

// Every cut across the work (a G1 that moves in X or Y), either way round, with the Z at both
// ends: the plunges at the start of a path are not among them, since a path run the other way
// round starts at its other end's depth.
std::vector<std::pair<Place, Place>> CutsOf(std::string_view text) {
    std::vector<std::pair<Place, Place>> cuts;
    Place at{"0", "0", ""};
    for (std::string_view line : ProgramLines(text)) {
        const bool cut = line.starts_with("G1 ");
        if (!cut && !line.starts_with("G0 ")) continue;
        Place to = at;
        // Words follow single spaces; a line may end in one.
        for (std::size_t word = line.find(' '); word + 1 < line.size();) {
            const std::size_t end = line.find(' ', word + 1);
            const std::string_view value = line.substr(
                word + 2, end == std::string_view::npos ? std::string_view::npos : end - word - 2);
            switch (line[word + 1]) {
                case 'X':
                    to[0] = value;
                    break;
                case 'Y':
                    to[1] = value;
                    break;
                case 'Z':
                    to[2] = value;
                    break;
                default:
                    break;
            }
            if (end == std::string_view::npos) break;
            word = end;
        }
        if (cut && (to[0] != at[0] || to[1] != at[1]))
            cuts.emplace_back(std::min(at, to), std::max(at, to));
        at = to;
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Whether two programs carve the same: the same segments across the work, and at every point
// they reach the same deepest Z, within one step of the last decimal. Linked paths cut each
// segment as before and run again along some at a depth no deeper than the groove's.
bool CarveTheSame(std::string_view a, std::string_view b, int decimals) {
    using Point = std::pair<std::string_view, std::string_view>;
    struct Carved {
        std::vector<std::pair<Point, Point>> segments;
        std::map<Point, double> deepest;
    };
    auto carved = [](std::string_view text) {
        Carved c;
        for (const auto& [from, to] : CutsOf(text)) {
            const Point p{from[0], from[1]}, q{to[0], to[1]};
            c.segments.emplace_back(std::min(p, q), std::max(p, q));
            for (const Place& place : {from, to}) {
                const double z = std::strtod(std::string(place[2]).c_str(), nullptr);
                const Point at{place[0], place[1]};
                const auto [it, added] = c.deepest.try_emplace(at, z);
                if (!added) it->second = std::min(it->second, z);
            }
        }
        std::sort(c.segments.begin(), c.segments.end());
        c.segments.erase(std::unique(c.segments.begin(), c.segments.end()), c.segments.end());
        return c;
    };
    const Carved ca = carved(a), cb = carved(b);
    if (ca.segments != cb.segments || ca.deepest.size() != cb.deepest.size()) return false;
    const double step = std::pow(10.0, -decimals) * 1.5;
    for (auto i = ca.deepest.begin(), j = cb.deepest.begin(); i != ca.deepest.end(); ++i, ++j)
        if (i->first != j->first || std::abs(i->second - j->second) > step) return false;
    return true;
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
    if (program.extents != FormatExtents(box, program.decimals))
        Fault("the extents text differs from the box");
}

void CheckShortOrder(const EngravingProgram& shortOrder, const EngravingProgram& asIs) {
    const ExtentsBox& a = shortOrder.box;
    const ExtentsBox& b = asIs.box;
    if (a.minX != b.minX || a.minY != b.minY || a.maxX != b.maxX || a.maxY != b.maxY ||
        shortOrder.decimals != asIs.decimals)
        Fault("the short order changed the extents");
    if (shortOrder.charactersLeftOut != asIs.charactersLeftOut)
        Fault("the short order changed what is left out");
    if (!CarveTheSame(shortOrder.text, asIs.text, asIs.decimals))
        Fault("the short order changed the cuts");
    const JobFigures ordered = MeasureProgram(shortOrder.text, 0);
    const JobFigures given = MeasureProgram(asIs.text, 0);
    std::size_t rapids = 0;
    for (std::size_t at = asIs.text.find("G0 X"); at != std::string::npos;
         at = asIs.text.find("G0 X", at + 4))
        ++rapids;
    const double step = std::pow(10.0, -asIs.decimals);
    if (ordered.rapidLength >
        given.rapidLength * (1 + 1e-9) + 1.5 * step * static_cast<double>(rapids))
        Fault("the short order made the rapids longer");
}

}  // namespace scrivafresa::fuzzing
