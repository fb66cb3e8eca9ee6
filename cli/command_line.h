#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/text_paths.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"
#include "generation/program/job_figures.h"

namespace scrivafresa::cli {

// What one invocation asks for, read strictly from its arguments.
struct EngraveRequest {
    std::string text;
    EngravingFont font;  // Name and Height already settled
    std::optional<std::string> fontFile;
    // The scale and the heights; with --text-height, the unit size instead.
    ProgramSettings settings;
    std::optional<std::string> outputFile;  // standard output when absent
    std::optional<std::string> svgFile;
    std::optional<ControllerWords> controller;  // with --feed: a controller-ready program
    PathOrder order = PathOrder::AsIs;
    bool statsOnly = false;      // --stats: the job figures and the extents, no program
    std::int64_t rapidRate = 0;  // thousandths of program units per minute; 0: the units' default
    StrategySettings strategy;
    std::optional<WorkArea> workArea;       // --work-area: refuse a job that does not fit it
    LayoutSettings layout{.shaped = true};  // real-size programs only
};

enum class Action { Engrave, ShowHelp, ShowVersion, ListFonts, RefuseUsage };

struct CommandLine {
    Action action = Action::Engrave;
    EngraveRequest request;
    std::string problem;  // one line naming what is wrong, for Action::RefuseUsage
    // Lines to show before engraving, for Action::Engrave.
    std::vector<std::string> warnings;
};

// The longest text the window's edit takes, in characters.
inline constexpr std::size_t kMaxTextCharacters = 255;

CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace scrivafresa::cli
