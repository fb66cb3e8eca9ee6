#include "generation/program/plate_sheet.h"

#include <cmath>
#include <vector>

#include "generation/program/program_text.h"

namespace scrivafresa {
namespace {

bool IsMove(std::string_view line) {
    return line.starts_with("G0 ") || line.starts_with("G1 ");
}

// A coordinate as written, "-12.345", in steps of 10^-decimals; false for anything else.
bool ReadSteps(std::string_view text, int decimals, std::int64_t& steps) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::size_t fraction = point == std::string_view::npos ? 0 : text.size() - point - 1;
    if (text.empty() || static_cast<int>(fraction) > decimals) return false;
    std::int64_t value = 0;
    int written = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point) continue;
        if (text[i] < '0' || text[i] > '9' || value > (INT64_MAX - 9) / 10) return false;
        value = value * 10 + (text[i] - '0');
        if (point != std::string_view::npos && i > point) ++written;
    }
    for (; written < decimals; ++written) value *= 10;
    steps = negative ? -value : value;
    return true;
}

// The line with every X moved by `x` and every Y by `y`.
void AppendMoved(std::string& out, std::string_view line, int decimals, std::int64_t x,
                 std::int64_t y) {
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view word = line.substr(start, end - start);
        std::int64_t steps = 0;
        if (word.size() > 1 && (word[0] == 'X' || word[0] == 'Y') &&
            ReadSteps(word.substr(1), decimals, steps)) {
            char number[32];
            out.push_back(word[0]);
            out.append(number, WriteFixed(number, steps + (word[0] == 'X' ? x : y), decimals));
        } else {
            out.append(word);
        }
        if (end == line.size()) break;
        out.push_back(' ');
        start = end + 1;
    }
    out.append("\r\n");
}

}  // namespace

std::int64_t StepsOfTenThousandths(std::int64_t tenThousandths, int decimals) {
    return std::llround(static_cast<double>(tenThousandths) * std::pow(10.0, decimals - 4));
}

void SheetProgram::Add(std::string_view plateProgram, std::int64_t x, std::int64_t y) {
    const std::vector<std::string_view> lines = ProgramLines(plateProgram);
    std::size_t first = 0;
    while (first < lines.size() && !IsMove(lines[first])) ++first;
    std::size_t last = lines.size();
    while (last > first && !IsMove(lines[last - 1])) --last;
    ++plates_;
    // A plate with nothing to cut has a header and an end but no lift between them.
    if (first == lines.size()) {
        if (header_.empty() && end_.empty()) end_ = plateProgram;
        return;
    }
    if (!movesSeen_) {
        movesSeen_ = true;
        header_.clear();
        end_.clear();
        for (std::size_t i = 0; i < first; ++i) header_.append(lines[i]).append("\r\n");
        for (std::size_t i = last; i < lines.size(); ++i) end_.append(lines[i]).append("\r\n");
    }
    for (std::size_t i = first; i < last; ++i) AppendMoved(moves_, lines[i], decimals_, x, y);
}

}  // namespace scrivafresa
