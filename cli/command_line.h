#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/output/plate_batch.h"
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
    // --clear-tool: the end mill's program, named after `outputFile` ("plug.clear.gc").
    std::optional<std::string> clearFile;
    std::optional<ControllerWords> controller;  // with --feed: a controller-ready program
    PathOrder order = PathOrder::AsIs;
    bool statsOnly = false;      // --stats: the job figures and the extents, no program
    std::int64_t rapidRate = 0;  // thousandths of program units per minute; 0: no cap
    MachineLimits machine;       // the machine the time is reckoned on, in its own mm units
    StrategySettings strategy;
    std::optional<WorkArea> workArea;  // --work-area: refuse a job that does not fit it
    // --batch: a table of texts; `text` is then a template filled per row, and `outputFile`
    // a pattern naming each row's file.
    std::optional<std::string> batchFile;
    std::int64_t serialStart = 1;  // {n} of the table's first row
    // --sheet and --pitch: the rows' plates on a grid in one program, `outputFile` its file.
    std::optional<SheetLayout> sheet;
    LayoutSettings layout{.shaped = true};  // real-size programs only
};

// RefuseInput: a file the options name could not be used (as a font file or a table that cannot
// be read), not a wrong command line.
enum class Action {
    Engrave,
    ShowHelp,
    ShowVersion,
    ListFonts,
    ListMachines,
    RefuseUsage,
    RefuseInput
};

struct CommandLine {
    Action action = Action::Engrave;
    EngraveRequest request;
    std::string problem;  // one line naming what is wrong, for Action::RefuseUsage or RefuseInput
    // Lines to show before engraving, for Action::Engrave.
    std::vector<std::string> warnings;
};

// The longest text the window's edit takes, in characters.
inline constexpr std::size_t kMaxTextCharacters = 255;

CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The file of a plug's end mill program beside `output`: ".clear" before its extension, or
// after a name without one.
std::string ClearProgramFile(const std::string& output);

// Why a text cannot be engraved (too long, a control character, not UTF-8), or empty.
std::string EngravedTextProblem(std::string_view text);

}  // namespace scrivafresa::cli
