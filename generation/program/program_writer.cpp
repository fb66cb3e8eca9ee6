#include "generation/program/program_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "generation/program/machine_file.h"

namespace scrivafresa {
namespace {

// The engraved text as a comment may hold it: letters, digits and a few signs, the rest
// as "_", at most `room` characters.
std::string CommentSafe(std::string_view text, std::size_t room) {
    std::string safe;
    for (char c : text) {
        if (safe.size() >= room) break;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == ',' || c == '-' ||
                           c == '_';
        // A character of several bytes stands as one "_".
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        safe += plain ? c : '_';
    }
    return safe;
}

void Replace(std::string& line, std::string_view name, std::string_view value) {
    for (std::size_t at = line.find(name); at != std::string::npos;
         at = line.find(name, at + value.size()))
        line.replace(at, name.size(), value);
}

// One line of a machine file's start or end code, its placeholders filled in; `spindle`
// is what {spindle} stands for, empty when the spindle is not used (the line is then left out).
void WriteCode(ProgramText& text, const ControllerWords& controller, std::string line,
               const std::string& spindle) {
    if (line.find("{spindle}") != std::string::npos && spindle.empty()) return;
    char feed[32];
    Replace(line, "{units}", controller.units == ProgramUnits::Inches ? "G20" : "G21");
    Replace(line, "{feed}", std::string_view(feed, WriteThousandths(feed, controller.feed)));
    Replace(line, "{spindle}", spindle);
    Replace(line, "{date}", controller.date);
    if (line.find("{text}") != std::string::npos) {
        std::string without = line;
        Replace(without, "{text}", "");
        const std::size_t longest = std::min(controller.machine.longestLine, kLongestCodeLine);
        Replace(
            line, "{text}",
            CommentSafe(controller.text, without.size() < longest ? longest - without.size() : 0));
    }
    text.Words(line);
}

std::string SpindleWords(const ControllerWords& controller) {
    ProgramText words;
    words.Spindle("M3", controller.spindleSpeed, controller.machine.speedBeforeSpindleWord);
    std::string line = words.TakeText();
    line.resize(line.size() - 2);  // its CR LF
    return line;
}

// The controller-ready header in the machine's words: its modal words, the unit word and,
// when `startSpindle`, the spindle start and the wait for it to reach speed; then the feeds.
// A machine file's start code takes the place of all of them but the wait.
void StartForController(ProgramText& text, const ControllerWords& controller, bool startSpindle) {
    const MachineProfile& machine = controller.machine;
    const bool spindle = startSpindle && controller.spindleSpeed > 0;
    auto dwell = [&] {
        // The cutter plunges only once the spindle has reached its speed.
        if (spindle && controller.spindleWait > 0)
            text.Dwell(controller.spindleWait, machine.dwell == DwellUnit::Milliseconds);
    };
    if (!machine.startCode.empty()) {
        const std::string words = spindle ? SpindleWords(controller) : std::string();
        for (const std::string& line : machine.startCode) {
            WriteCode(text, controller, line, words);
            if (spindle && line.find("{spindle}") != std::string::npos) dwell();
        }
    } else {
        for (const std::string& words : machine.preamble) text.Words(words);
        text.Words(controller.units == ProgramUnits::Inches ? "G20" : "G21");
        if (machine.laser) {
            // Dynamic power: the beam follows the feed, and is off on every G0.
            text.Words("M4 S0");
        } else if (spindle) {
            text.Spindle("M3", controller.spindleSpeed, machine.speedBeforeSpindleWord);
            dwell();
        }
    }
    text.UseFeeds(controller.plungeFeed > 0 ? controller.plungeFeed : controller.feed,
                  controller.feed);
    if (machine.laser)
        text.UseLaser(controller.laserPower >= 0 ? controller.laserPower : machine.maxPower);
}

// The controller-ready end, after the tool has been lifted out of the work: the spindle stop
// when `stopSpindle` and the header started it, then the program end where the machine has one
// (or a machine file's end code in their place).
void EndForController(ProgramText& text, const ControllerWords& controller, bool stopSpindle) {
    const bool spindle = stopSpindle && (controller.spindleSpeed > 0 || controller.machine.laser);
    if (!controller.machine.endCode.empty()) {
        for (const std::string& line : controller.machine.endCode)
            WriteCode(text, controller, line, spindle ? "M5" : "");
        return;
    }
    if (spindle) text.Words("M5");
    if (!controller.machine.programEnd.empty()) text.Words(controller.machine.programEnd);
}

}  // namespace

ProgramWriter::ProgramWriter(int decimals, const ControllerWords* controller, bool cuts)
    : text_(decimals), controller_(controller), cuts_(cuts) {
    if (controller_) StartForController(text_, *controller_, cuts_);
}

void ProgramWriter::Finish(EngravingProgram& program) {
    if (controller_) EndForController(text_, *controller_, cuts_);
    program.lineCount = text_.LineCount();
    program.text = text_.TakeText();
}

}  // namespace scrivafresa
