#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/layout/text_layout.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"
#include "generation/text/text_table.h"

namespace scrivafresa {

// What every plate of a batch shares: the run a single text takes, and the work area each
// plate must fit.
struct PlateJob {
    EngravingFont font;
    ProgramSettings settings;
    StrategySettings strategy;
    std::optional<ControllerWords> controller;
    PathOrder order = PathOrder::AsIs;
    LayoutSettings layout{.shaped = true};  // every plate laid out alike: a border, a mirror...
    std::optional<WorkArea> workArea;
};

// The plates of a table, each row's text and file settled before anything is engraved.
struct PlatePlan {
    std::vector<std::string> texts;
    std::vector<std::string> files;
    std::string problem;       // why the batch cannot be made; nothing is engraved then
    InputFault fault;          // the same, as a value
    bool faultInText = false;  // the fault is the text's, not the output pattern's
};

// Fills the text template and the output pattern for every row (rows numbered from
// `serialStart`, {date} as `date` writes it); refused as a whole when either does not read or
// the files' names cannot be told apart.
PlatePlan PlanPlates(const TextTable& table, std::string_view textTemplate,
                     std::string_view outputPattern, std::int64_t serialStart,
                     std::string_view date);

// The texts of every row alone, for a sheet whose one file needs no pattern.
PlatePlan PlanSheetPlates(const TextTable& table, std::string_view textTemplate,
                          std::int64_t serialStart, std::string_view date);

// Plates on a grid of one program: `columns` across and `rows` down, each cell `pitch` wide
// and high (ten-thousandths of a program unit), the first row at the top.
struct SheetLayout {
    int columns = 1;
    int rows = 1;
    WorkArea pitch;
};

// Why the grid does not fit the work area from X0 Y0, or empty.
std::string SheetProblem(const SheetLayout& sheet, const WorkArea& area);

// Why a row was not engraved, as a value for a front end that words it in its own language.
enum class PlateRefusal { None, Text, NoFace, TooComplex, Run, WorkArea, Cell };

// What happened to one row that was not simply written.
struct PlateNote {
    std::size_t row = 0;  // counted from 0
    std::string text;
    std::string refused;  // why the row was not engraved, or empty: it was written
    PlateRefusal refusal = PlateRefusal::None;
    std::vector<std::string> charactersWithoutFace;  // PlateRefusal::NoFace
    std::size_t charactersLeftOut = 0;
    std::vector<std::size_t> unreadableCharacters;
};

struct PlateSummary {
    std::size_t written = 0;  // plates written
    std::size_t refused = 0;
    std::vector<std::string> sheets;  // the sheets' files, for a batch on sheets
    std::vector<PlateNote> notes;     // the rows refused or written with characters left out
    // When set, a file could not be written: the files from `written` on keep their old
    // content (none was written when `written` is 0).
    std::string problem;
    bool cancelled = false;  // the progress asked to stop: nothing was written
};

// Why a filled text cannot be engraved, or empty; the front end's own rule for a text.
using TextRule = std::function<std::string(std::string_view text)>;
// Told how many rows are done of how many; returns false to stop the batch.
using PlateProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Engraves every row's text as a single text is engraved, with one outline source and one
// layout for the whole batch, so each glyph and its paths are made once. A row is refused (and
// skipped) when the text rule refuses its text, a character of it is in no installed face, its
// outline is too complex, or its program does not fit the work area. Every program is written
// under a temporary name, then all take their names together (ReplacedFiles).
PlateSummary EngravePlates(OutlineSource& source, TextPaths& paths, const PlatePlan& plan,
                           const PlateJob& job, const TextRule& textRule,
                           const PlateProgress& progress = {});

// The same plates placed cell by cell, row by row, on sheets of `sheet` (plates refused take
// no cell), every sheet one program written to `path` and, when the plates fill more than one,
// to SheetFileName(path, 2), 3, …; a plate larger than its cell is refused. The files are
// written together as EngravePlates writes them.
PlateSummary EngraveSheets(OutlineSource& source, TextPaths& paths, const PlatePlan& plan,
                           const std::string& path, const SheetLayout& sheet, const PlateJob& job,
                           const TextRule& textRule, const PlateProgress& progress = {});

// The characters of `text` that no face of the font can draw, each once, in the text's order.
std::vector<std::string> CharactersWithoutFace(OutlineSource& source, std::string_view text,
                                               const EngravingFont& font);

}  // namespace scrivafresa
