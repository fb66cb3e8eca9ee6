#include "generation/program/machine_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "generation/program/job_figures.h"
#include "generation/program/numbers.h"
#include "generation/program/program_text.h"

namespace scrivafresa {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<bool> YesNo(std::string_view value) {
    if (value == "yes") return true;
    if (value == "no") return false;
    return std::nullopt;
}

// Why a line of start or end code cannot be written, or empty.
std::string CodeProblem(std::string_view line) {
    for (std::size_t open = line.find('{'); open != std::string_view::npos;
         open = line.find('{', open + 1)) {
        const std::size_t close = line.find('}', open);
        if (close == std::string_view::npos) return "a \"{\" without its \"}\"";
        const std::string_view name = line.substr(open, close - open + 1);
        bool known = false;
        for (std::string_view placeholder : kMachinePlaceholders) known |= name == placeholder;
        if (!known)
            return "unknown placeholder " + std::string(name) +
                   " (known: {units}, {spindle}, {feed}, {text}, {date})";
    }
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return "only printable ASCII may be sent to a controller";
    return {};
}

// Applies one key; returns why its value cannot be used, or empty.
std::string Apply(std::string_view key, std::string_view value, MachineProfile& p) {
    const std::string bad = "bad value \"" + std::string(value) + "\" for " + std::string(key);
    auto rate = [&](std::int64_t& field) {
        const auto read = ReadRate(value);  // thousandths, above 0
        if (!read) return bad + ": a number above 0 with at most three decimals";
        field = *read;
        return std::string();
    };
    if (key == "preamble") {
        p.preamble.clear();
        while (!value.empty()) {
            const std::size_t comma = value.find(',');
            const std::string_view word = Trimmed(value.substr(0, comma));
            if (word.empty() || !CodeProblem(word).empty() || word.find('{') != std::string::npos)
                return bad + ": G or M words separated by commas";
            p.preamble.emplace_back(word);
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        }
        return {};
    }
    if (key == "inches" || key == "speed_first" || key == "arcs") {
        const auto yes = YesNo(value);
        if (!yes) return bad + ": yes or no";
        if (key == "inches") p.takesInches = *yes;
        if (key == "speed_first") p.speedBeforeSpindleWord = *yes;
        if (key == "arcs") p.arcs = *yes ? ArcSupport::Arcs : ArcSupport::SplitIntoLines;
        return {};
    }
    if (key == "dwell") {
        if (value != "s" && value != "ms") return bad + ": s or ms";
        p.dwell = value == "ms" ? DwellUnit::Milliseconds : DwellUnit::Seconds;
        return {};
    }
    if (key == "comments") {
        if (value == "none")
            p.comments = CommentStyle::None;
        else if (value == "parentheses")
            p.comments = CommentStyle::Parentheses;
        else if (value == "semicolon")
            p.comments = CommentStyle::Semicolon;
        else
            return bad + ": none, parentheses or semicolon";
        return {};
    }
    if (key == "longest_line") {
        const auto read = ReadStrictWhole(value, 40, 255);
        if (!read) return bad + ": a whole number from 40 to 255";
        p.longestLine = static_cast<std::size_t>(*read);
        return {};
    }
    if (key == "program_end") {
        if (value != "M2" && value != "M30" && value != "none") return bad + ": M2, M30 or none";
        p.programEnd = value == "none" ? std::string() : std::string(value);
        return {};
    }
    if (key == "max_power") {
        const auto read = ReadStrictWhole(value, 1, 100'000);
        if (!read) return bad + ": a whole number from 1 to 100000";
        p.maxPower = *read;
        return {};
    }
    const std::string_view axes = "xyz";
    for (std::size_t a = 0; a < 3; ++a) {
        if (key == "max_rate_" + std::string(1, axes[a])) return rate(p.kinematics.maxRate[a]);
        if (key == "acceleration_" + std::string(1, axes[a]))
            return rate(p.kinematics.acceleration[a]);
    }
    if (key == "junction_deviation") return rate(p.kinematics.junctionDeviation);
    if (key == "work_area") {
        const auto area = ReadWorkArea(value);
        if (!area) return bad + ": a width and a height above 0 such as 200x150";
        p.workWidth = area->width;
        p.workHeight = area->height;
        return {};
    }
    if (key == "start" || key == "end") {
        if (const std::string problem = CodeProblem(value); !problem.empty())
            return std::string(key) + " code: " + problem;
        const std::size_t longest = std::min(p.longestLine, kLongestCodeLine);
        if (value.size() > longest)
            return std::string(key) + " code longer than " + std::to_string(longest) +
                   " characters";
        (key == "start" ? p.startCode : p.endCode).emplace_back(value);
        return {};
    }
    return "unknown key \"" + std::string(key) + "\"";
}

}  // namespace

MachineFileReading ReadMachineText(std::string_view text) {
    MachineFileReading reading;
    MachineProfile profile = MachineProfiles().front();
    bool anyKey = false;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        auto refuse = [&](const std::string& why) {
            reading.problem = "line " + std::to_string(number) + ": " + why;
            reading.line = number;
            reading.lineText = std::string(line);
            return reading;
        };
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return refuse("not \"key = value\"");
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "machine") {
            if (anyKey) return refuse("machine must come before every other key");
            const MachineProfile* base = FindMachineProfile(value);
            if (!base)
                return refuse("unknown machine \"" + std::string(value) + "\"; the machines are " +
                              MachineNames());
            profile = *base;
        } else if (const std::string problem = Apply(key, value, profile); !problem.empty()) {
            return refuse(problem);
        }
        anyKey = true;
    }
    reading.profile = std::move(profile);
    return reading;
}

std::string MachineText(const MachineProfile& p) {
    std::string text = "machine = " + p.name + "\n";
    auto key = [&](std::string_view name, const std::string& value) {
        text += std::string(name) + " = " + value + "\n";
    };
    std::string preamble;
    for (const std::string& word : p.preamble) preamble += (preamble.empty() ? "" : ", ") + word;
    key("preamble", preamble);
    key("inches", p.takesInches ? "yes" : "no");
    key("speed_first", p.speedBeforeSpindleWord ? "yes" : "no");
    key("dwell", p.dwell == DwellUnit::Milliseconds ? "ms" : "s");
    key("comments", p.comments == CommentStyle::None          ? "none"
                    : p.comments == CommentStyle::Parentheses ? "parentheses"
                                                              : "semicolon");
    key("arcs", p.arcs == ArcSupport::Arcs ? "yes" : "no");
    key("longest_line", std::to_string(p.longestLine));
    key("program_end", p.programEnd.empty() ? "none" : p.programEnd);
    key("max_power", std::to_string(p.maxPower));
    const char* axes[] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        if (p.kinematics.maxRate[a] > 0)
            key(std::string("max_rate_") + axes[a], ShortestText(p.kinematics.maxRate[a], 3));
        if (p.kinematics.acceleration[a] > 0)
            key(std::string("acceleration_") + axes[a],
                ShortestText(p.kinematics.acceleration[a], 3));
    }
    if (p.kinematics.junctionDeviation > 0)
        key("junction_deviation", ShortestText(p.kinematics.junctionDeviation, 3));
    if (p.workWidth && p.workHeight)
        key("work_area", ShortestText(*p.workWidth, 4) + "x" + ShortestText(*p.workHeight, 4));
    for (const std::string& line : p.startCode) key("start", line);
    for (const std::string& line : p.endCode) key("end", line);
    return text;
}

MachineFileReading ReadMachineFile(const std::string& path) {
    MachineFileReading reading;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reading.problem = "cannot read the machine file \"" + path + "\"";
        return reading;
    }
    std::string text;
    text.resize(kMaxMachineFileBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) {
        reading.problem = "cannot read the machine file \"" + path + "\"";
        return reading;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxMachineFileBytes) {
        reading.problem = "the machine file \"" + path + "\" is larger than 64 KiB";
        return reading;
    }
    reading = ReadMachineText(text);
    if (!reading.profile) reading.problem = "machine file \"" + path + "\", " + reading.problem;
    return reading;
}

}  // namespace scrivafresa
