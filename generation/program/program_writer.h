#pragma once

// What the two program writers share. There are two because they write two kinds of input in
// two ways that must not bend towards each other: the outline program (engraving_program)
// traces the whole-pixel outline figure by figure at the pixel scale, the default program,
// kept byte for byte; the path program (toolpath_program) cuts the sub-pixel paths of any
// strategy, at varying depths and in program units. Both put their moves into one
// ProgramWriter, which owns the text, frames the moves for a controller and hands over the
// finished program, so a controller's words are decided in one place for both.

#include <cstddef>

#include "generation/program/engraving_program.h"
#include "generation/program/program_text.h"

namespace scrivafresa {

class ProgramWriter {
  public:
    // Starts a program of coordinates in steps of 10^-decimals of a unit. With a controller,
    // writes its header; a program that `cuts` nothing starts no spindle and moves nothing.
    ProgramWriter(int decimals, const ControllerWords* controller, bool cuts);

    ProgramText& Text() { return text_; }

    // Whether the writer must take the tool out of the work after its last move: a program
    // made for a controller, which stops the spindle next, that cut something.
    bool LiftsAtEnd() const { return controller_ && cuts_; }

    // Ends the program for a controller (the tool already lifted where LiftsAtEnd) and gives
    // the text and its line count to `program`.
    void Finish(EngravingProgram& program);

  private:
    ProgramText text_;
    const ControllerWords* controller_;
    bool cuts_;
};

}  // namespace scrivafresa
