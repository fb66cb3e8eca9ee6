#include "tests/support/grbl_rules.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>

namespace scrivafresa::test_support {

std::string GrblLineProblem(const std::string& line) {
    if (line.size() + 2 > 80) return "longer than GRBL's line buffer";
    static const std::set<std::string> kCodes = {"G0",  "G1",  "G2",  "G3", "G4", "G17", "G20",
                                                 "G21", "G90", "G94", "M2", "M3", "M5",  "M30"};
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word.size() < 2 || std::string("GMXYZIJFSP").find(word[0]) == std::string::npos)
            return "a word GRBL does not take: " + word;
        for (std::size_t i = 1; i < word.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(word[i])) && word[i] != '.' &&
                !(i == 1 && word[i] == '-'))
                return "not a plain decimal number: " + word;
        if ((word[0] == 'G' || word[0] == 'M') && !kCodes.contains(word))
            return "a code GRBL does not take: " + word;
    }
    return "";
}

std::string ArcRadiusProblem(const std::vector<std::string>& lines) {
    double mmPerUnit = 1, x = 0, y = 0;
    auto number = [](const std::string& line, char letter) -> std::optional<double> {
        for (std::size_t at = 0; at < line.size(); ++at)
            if (line[at] == letter && (at == 0 || line[at - 1] == ' '))
                return std::stod(line.substr(at + 1, line.find(' ', at) - at - 1));
        return std::nullopt;
    };
    for (const std::string& line : lines) {
        if (line.find("G20") != std::string::npos) mmPerUnit = 25.4;
        if (line.find("G21") != std::string::npos) mmPerUnit = 1;
        const double toX = number(line, 'X').value_or(x), toY = number(line, 'Y').value_or(y);
        if (line.starts_with("G2 ") || line.starts_with("G3 ")) {
            const double i = number(line, 'I').value_or(0), j = number(line, 'J').value_or(0);
            const double fromStart = std::hypot(i, j) * mmPerUnit;
            const double toEnd = std::hypot(toX - x - i, toY - y - j) * mmPerUnit;
            const double difference = std::abs(toEnd - fromStart);
            if (difference > 0.005 && (difference > 0.5 || difference > 0.001 * toEnd)) return line;
        }
        x = toX, y = toY;
    }
    return "";
}

}  // namespace scrivafresa::test_support
