#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"

namespace scrivafresa::test_support {

// The V-carve jobs that the linking is measured on against the peer's programs: an em of
// 12 mm, a 90° bit, F300, lifts to 2 mm and the default depth; with arcs when asked, on GRBL's
// defaults unless another machine is given.
inline EngravingRun RunPeerJob(OutlineSource& source, TextPaths& paths, std::string_view text,
                               PathOrder order, bool arcs = false,
                               const MachineLimits& machine = {}) {
    EngravingFont font;
    font.Name = "any";
    font.Height = -48;
    ProgramSettings settings;
    settings.unitSize = UnitSize{3, 12'000, 2'000, -1'000, 0, arcs};
    settings.machine = machine;
    ControllerWords controller;
    controller.feed = 300'000;  // thousandths
    const StrategySettings vcarve{Strategy::VCarve, 90, std::nullopt};
    return EngraveText(source, paths, text, font, settings, vcarve, controller, order);
}

// The plunges of a program: every lift but the one that ends it.
inline std::size_t Plunges(const std::string& program) {
    std::size_t lifts = 0;
    for (std::size_t at = program.find("G0 Z"); at != std::string::npos;
         at = program.find("G0 Z", at + 1))
        ++lifts;
    return lifts > 0 ? lifts - 1 : 0;
}

}  // namespace scrivafresa::test_support
