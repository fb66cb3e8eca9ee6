#include "generation/program/program_writer.h"

namespace scrivafresa {
namespace {

// The controller-ready header: absolute distances, feed per minute, the unit word and, when
// `startSpindle`, the spindle start and the wait for it to reach speed; then the feeds.
void StartForController(ProgramText& text, const ControllerWords& controller, bool startSpindle) {
    text.Words("G90");
    text.Words("G94");
    text.Words(controller.units == ProgramUnits::Inches ? "G20" : "G21");
    if (startSpindle && controller.spindleSpeed > 0) {
        text.SpindleClockwise(controller.spindleSpeed);
        // The cutter plunges only once the spindle has reached its speed.
        if (controller.spindleWait > 0) text.Dwell(controller.spindleWait);
    }
    text.UseFeeds(controller.plungeFeed > 0 ? controller.plungeFeed : controller.feed,
                  controller.feed);
}

// The controller-ready end, after the tool has been lifted out of the work: the spindle stop
// when `stopSpindle` and the header started it, then the program end.
void EndForController(ProgramText& text, const ControllerWords& controller, bool stopSpindle) {
    if (stopSpindle && controller.spindleSpeed > 0) text.Words("M5");
    text.Words("M2");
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
