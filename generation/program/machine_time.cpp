#include "generation/program/machine_time.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace scrivafresa {
namespace {

using Vector = std::array<double, 3>;

// One straight move as the planner holds it, in mm and seconds.
struct Block {
    double length = 0;
    Vector unit{};
    double speed = 0;         // the most it may run at (mm/s)
    double acceleration = 0;  // along its direction (mm/s²)
    double junction = 0;      // the most it may enter at, from the move before (mm/s)
};

// A run of moves the planner plans as one, ending at rest, and the wait after it.
struct Run {
    std::vector<Block> blocks;
    double waitSeconds = 0;
};

// The most a move along `unit` may have of a quantity each axis limits on its own.
double AxisLimited(const std::array<double, 3>& perAxis, const Vector& unit) {
    double limit = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis)
        if (unit[axis] != 0) limit = std::min(limit, perAxis[axis] / std::abs(unit[axis]));
    return limit;
}

// The words of a program line, read as a controller reads them.
struct Words {
    std::vector<double> g;
    std::vector<double> m;
    std::optional<double> x, y, z, i, j, f, p;
};

Words ReadWords(std::string_view line) {
    Words words;
    for (std::size_t at = 0; at < line.size();) {
        const char c = line[at];
        if (c == '(') {
            const std::size_t end = line.find(')', at);
            at = end == std::string_view::npos ? line.size() : end + 1;
            continue;
        }
        if (c == ';') break;
        const char letter = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (letter < 'A' || letter > 'Z') {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < line.size() &&
               (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '.' ||
                line[end] == '-' || line[end] == '+' || line[end] == ' '))
            ++end;
        std::string number;
        for (std::size_t k = at + 1; k < end; ++k)
            if (line[k] != ' ') number += line[k];
        at = end;
        if (number.empty()) continue;
        char* stop = nullptr;
        const double value = std::strtod(number.c_str(), &stop);
        if (stop == number.c_str()) continue;
        switch (letter) {
            case 'G':
                words.g.push_back(value);
                break;
            case 'M':
                words.m.push_back(value);
                break;
            case 'X':
                words.x = value;
                break;
            case 'Y':
                words.y = value;
                break;
            case 'Z':
                words.z = value;
                break;
            case 'I':
                words.i = value;
                break;
            case 'J':
                words.j = value;
                break;
            case 'F':
                words.f = value;
                break;
            case 'P':
                words.p = value;
                break;
            default:
                break;
        }
    }
    return words;
}

// The program's lines, each ended by LF or CR LF, as any program's (not only ours) are.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

bool Has(const std::vector<double>& codes, double code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Reads a program into runs of planned moves.
class ProgramReader {
  public:
    ProgramReader(const MachineLimits& limits, double startHeight, double scale)
        : limits_(limits), scale_(scale), at_{0, 0, startHeight * scale} {
        runs_.emplace_back();
    }

    void Read(std::string_view line) {
        const Words w = ReadWords(line);
        for (double g : w.g) {
            if (g == 20) scale_ = 25.4;
            if (g == 21) scale_ = 1;
            if (g == 0 || g == 1 || g == 2 || g == 3) motion_ = static_cast<int>(g);
        }
        if (w.f) feed_ = *w.f * scale_ / 60;
        if (Has(w.g, 4)) {
            runs_.back().waitSeconds += w.p.value_or(0);
            runs_.emplace_back();
            return;
        }
        const bool moves = w.x || w.y || w.z;
        if (moves && !Has(w.g, 53) && !Has(w.g, 28) && !Has(w.g, 30) && !Has(w.g, 92)) {
            const Vector to{w.x ? *w.x * scale_ : at_[0], w.y ? *w.y * scale_ : at_[1],
                            w.z ? *w.z * scale_ : at_[2]};
            if (motion_ == 2 || motion_ == 3)
                Arc(to, w.i.value_or(0) * scale_, w.j.value_or(0) * scale_, motion_ == 2);
            else
                Line(to, motion_ == 0);
        }
        // The spindle, coolant and the program's end wait until every move is done.
        if (!w.m.empty()) runs_.emplace_back();
    }

    std::vector<Run> TakeRuns() { return std::move(runs_); }

  private:
    void Line(const Vector& to, bool rapid) {
        const Vector d{to[0] - at_[0], to[1] - at_[1], to[2] - at_[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(length > 1e-9)) return;
        Block block;
        block.length = length;
        block.unit = {d[0] / length, d[1] / length, d[2] / length};
        std::array<double, 3> rates{};
        for (int axis = 0; axis < 3; ++axis) rates[axis] = limits_.maxRate[axis] / 60;
        const double axisRate = AxisLimited(rates, block.unit);
        double speed = rapid ? axisRate : std::min(feed_, axisRate);
        if (rapid && limits_.rapidRate) speed = std::min(speed, *limits_.rapidRate / 60);
        block.speed = speed;
        block.acceleration = AxisLimited(limits_.acceleration, block.unit);
        block.junction = Junction(block);
        if (speed > 0) runs_.back().blocks.push_back(block);
        at_ = to;
    }

    // The most the move may enter at from the one before it: through the corner between them
    // the tool keeps within the junction deviation of it, at the acceleration the corner's
    // direction allows.
    double Junction(const Block& block) const {
        const std::vector<Block>& blocks = runs_.back().blocks;
        if (blocks.empty()) return 0;
        const Block& before = blocks.back();
        const double cosine = -(before.unit[0] * block.unit[0] + before.unit[1] * block.unit[1] +
                                before.unit[2] * block.unit[2]);
        double junction;
        if (cosine > 0.999999) {
            junction = 0;  // straight back
        } else if (cosine < -0.999999) {
            junction = std::numeric_limits<double>::infinity();  // straight on
        } else {
            Vector turn{block.unit[0] - before.unit[0], block.unit[1] - before.unit[1],
                        block.unit[2] - before.unit[2]};
            const double norm =
                std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]);
            for (double& t : turn) t /= norm;
            const double acceleration = AxisLimited(limits_.acceleration, turn);
            const double halfSine = std::sqrt(0.5 * (1 - cosine));
            junction =
                std::sqrt(acceleration * limits_.junctionDeviation * halfSine / (1 - halfSine));
        }
        return std::min({junction, block.speed, before.speed});
    }

    // An arc in the XY plane, split as the controller splits it: chords of equal angle, as
    // many as keep each within the arc tolerance, Z moving evenly along them.
    void Arc(const Vector& to, double i, double j, bool clockwise) {
        const double cx = at_[0] + i, cy = at_[1] + j;
        const double radius = std::hypot(i, j);
        const double r0x = -i, r0y = -j;
        const double r1x = to[0] - cx, r1y = to[1] - cy;
        double travel = std::atan2(r0x * r1y - r0y * r1x, r0x * r1x + r0y * r1y);
        constexpr double kEpsilon = 5e-7;
        if (clockwise) {
            if (travel >= -kEpsilon) travel -= 2 * std::numbers::pi;
        } else if (travel <= kEpsilon) {
            travel += 2 * std::numbers::pi;
        }
        const double tolerance = limits_.arcTolerance;
        const double chord = std::sqrt(tolerance * (2 * radius - tolerance));
        const int segments =
            chord > 0 ? static_cast<int>(std::floor(std::abs(0.5 * travel * radius) / chord)) : 0;
        const Vector from = at_;
        for (int k = 1; k < segments; ++k) {
            const double angle = travel * k / segments;
            const double c = std::cos(angle), s = std::sin(angle);
            Line({cx + r0x * c - r0y * s, cy + r0x * s + r0y * c,
                  from[2] + (to[2] - from[2]) * k / segments},
                 false);
        }
        Line(to, false);
    }

    const MachineLimits& limits_;
    double scale_;
    Vector at_;
    int motion_ = 0;
    double feed_ = 0;
    std::vector<Run> runs_;
};

// The time of a move that enters at `entry`, leaves at `exit` and runs at most at `speed`.
double BlockSeconds(const Block& block, double entry, double exit) {
    const double a = block.acceleration;
    const double v = block.speed;
    const double up = (v * v - entry * entry) / (2 * a);
    const double down = (v * v - exit * exit) / (2 * a);
    if (up + down <= block.length)
        return (v - entry) / a + (v - exit) / a + (block.length - up - down) / v;
    const double peak = std::sqrt((2 * a * block.length + entry * entry + exit * exit) / 2);
    return (peak - entry) / a + (peak - exit) / a;
}

// A run's moves, each entered at the speed the one before left at, and left at the most from
// which the moves the planner holds with it can still stop at their end.
double RunSeconds(const std::vector<Block>& blocks, int plannerBlocks) {
    const std::size_t window = static_cast<std::size_t>(std::max(plannerBlocks, 2));
    double seconds = 0;
    double entry = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // Backwards from rest at the end of the last move held.
        const std::size_t last = std::min(blocks.size(), k + window) - 1;
        double exit = 0;
        for (std::size_t m = last; m > k; --m) {
            const Block& b = blocks[m];
            exit = std::min(b.junction, std::sqrt(exit * exit + 2 * b.acceleration * b.length));
        }
        const Block& block = blocks[k];
        exit = std::min(exit, std::sqrt(entry * entry + 2 * block.acceleration * block.length));
        seconds += BlockSeconds(block, entry, exit);
        entry = exit;
    }
    return seconds;
}

}  // namespace

MachineLimits ProfileLimits(const Kinematics& kinematics) {
    MachineLimits limits;
    for (int axis = 0; axis < 3; ++axis) {
        limits.maxRate[axis] = static_cast<double>(kinematics.maxRate[axis]) / 1000;
        limits.acceleration[axis] = static_cast<double>(kinematics.acceleration[axis]) / 1000;
    }
    limits.junctionDeviation = static_cast<double>(kinematics.junctionDeviation) / 1000;
    return limits;
}

double MachineMinutes(std::string_view programText, const MachineLimits& limits,
                      double startHeight) {
    // The start height is in the program's units: those of its first unit word.
    double scale = 1;
    for (std::string_view line : Lines(programText)) {
        const Words w = ReadWords(line);
        if (Has(w.g, 20)) scale = 25.4;
        if (Has(w.g, 20) || Has(w.g, 21)) break;
    }
    ProgramReader reader(limits, startHeight, scale);
    for (std::string_view line : Lines(programText)) reader.Read(line);
    double seconds = 0;
    for (const Run& run : reader.TakeRuns())
        seconds += RunSeconds(run.blocks, limits.plannerBlocks) + run.waitSeconds;
    return seconds / 60;
}

}  // namespace scrivafresa
