#include "generation/program/program_writer.h"

namespace scrivafresa {
namespace {

// The controller-ready header in the machine's words: its modal words, the unit word and,
// when `startSpindle`, the spindle start and the wait for it to reach speed; then the feeds.
void StartForController(ProgramText& text, const ControllerWords& controller, bool startSpindle) {
    const MachineProfile& machine = controller.machine;
    for (const std::string& words : machine.preamble) text.Words(words);
    text.Words(controller.units == ProgramUnits::Inches ? "G20" : "G21");
    if (startSpindle && controller.spindleSpeed > 0) {
        text.Spindle("M3", controller.spindleSpeed, machine.speedBeforeSpindleWord);
        // The cutter plunges only once the spindle has reached its speed.
        if (controller.spindleWait > 0)
            text.Dwell(controller.spindleWait, machine.dwell == DwellUnit::Milliseconds);
    }
    text.UseFeeds(controller.plungeFeed > 0 ? controller.plungeFeed : controller.feed,
                  controller.feed);
}

// The controller-ready end, after the tool has been lifted out of the work: the spindle stop
// when `stopSpindle` and the header started it, then the program end where the machine has one.
void EndForController(ProgramText& text, const ControllerWords& controller, bool stopSpindle) {
    if (stopSpindle && controller.spindleSpeed > 0) text.Words("M5");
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
