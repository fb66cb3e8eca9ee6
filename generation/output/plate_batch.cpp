#include "generation/output/plate_batch.h"

#include <algorithm>
#include <utility>

#include "generation/output/plate_files.h"
#include "generation/output/replaced_file.h"
#include "generation/program/plate_sheet.h"
#include "generation/program/program_text.h"
#include "generation/text/text_template.h"
#include "generation/text/utf8_text.h"

namespace scrivafresa {
namespace {

std::string CharacterText(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i) {
        const std::size_t start = at;
        DecodeCharacter(text, at);
        if (i == index) return std::string(text.substr(start, at - start));
    }
    return {};
}

std::string Listed(const std::vector<std::string>& characters) {
    std::string list;
    for (std::size_t i = 0; i < characters.size(); ++i)
        list += (i == 0 ? "\"" : ", \"") + characters[i] + "\"";
    return list;
}

// Why the row's text cannot be engraved as a plate, or empty, with its run when it was made.
// On a sheet, the plate must fit its cell instead of the work area.
std::string RefusalOf(OutlineSource& source, TextPaths& paths, const std::string& text,
                      const PlateJob& job, const TextRule& textRule, const SheetLayout* sheet,
                      EngravingRun& run, PlateNote& note) {
    if (textRule)
        if (std::string problem = textRule(text); !problem.empty()) {
            note.refusal = PlateRefusal::Text;
            return problem;
        }
    if (auto missing = CharactersWithoutFace(source, text, job.font); !missing.empty()) {
        note.refusal = PlateRefusal::NoFace;
        note.charactersWithoutFace = missing;
        return "no installed face has " + Listed(missing);
    }
    run = EngraveText(source, paths, text, job.font, job.settings, job.strategy, job.controller,
                      job.order, job.layout);
    note.refusal = PlateRefusal::TooComplex;
    if (run.tooComplexBeyond > 0)
        return "the outline is too complex (more than " + std::to_string(run.tooComplexBeyond) +
               " points)";
    note.refusal = PlateRefusal::Run;
    if (!run.problem.empty()) return run.problem;
    const JobExtents extents = MeasureExtents(run.program);
    note.refusal = sheet ? PlateRefusal::Cell : PlateRefusal::WorkArea;
    if (sheet) {
        if (FitsWorkArea(extents, sheet->pitch)) {
            note.refusal = PlateRefusal::None;
            return {};
        }
        const int d = extents.decimals;
        return "the plate is larger than its cell of " + ShortestText(sheet->pitch.width, 4) +
               " x " + ShortestText(sheet->pitch.height, 4) + ": it reaches X " +
               ShortestText(extents.minX, d) + " to " + ShortestText(extents.maxX, d) + ", Y " +
               ShortestText(extents.minY, d) + " to " + ShortestText(extents.maxY, d);
    }
    if (job.workArea)
        if (std::string problem = WorkAreaProblem(extents, *job.workArea); !problem.empty())
            return problem;
    note.refusal = PlateRefusal::None;
    return {};
}

std::vector<std::string> FilledTexts(const TextTemplate& text, const TextTable& table,
                                     std::int64_t serialStart, std::string_view date) {
    std::vector<std::string> texts;
    texts.reserve(table.rows.size());
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        texts.push_back(
            text.Fill(table.rows[row], serialStart + static_cast<std::int64_t>(row), date));
    return texts;
}

void Note(PlateSummary& summary, PlateNote note, EngravingRun& run) {
    if (!note.refused.empty()) {
        ++summary.refused;
        summary.notes.push_back(std::move(note));
    } else if (run.program.charactersLeftOut > 0) {
        note.charactersLeftOut = run.program.charactersLeftOut;
        note.unreadableCharacters = std::move(run.unreadableCharacters);
        summary.notes.push_back(std::move(note));
    }
}

}  // namespace

PlatePlan PlanPlates(const TextTable& table, std::string_view textTemplate,
                     std::string_view outputPattern, std::int64_t serialStart,
                     std::string_view date) {
    PlatePlan plan;
    const TextTemplate text(textTemplate, table.columns);
    if (!text.Problem().empty()) {
        plan.problem = "TEXT: " + text.Problem();
        plan.fault = text.Fault();
        plan.faultInText = true;
        return plan;
    }
    PlateFileNames files = NamePlateFiles(outputPattern, table, serialStart, date);
    if (!files.problem.empty()) {
        plan.problem = std::move(files.problem);
        plan.fault = std::move(files.fault);
        return plan;
    }
    plan.files = std::move(files.paths);
    plan.texts = FilledTexts(text, table, serialStart, date);
    return plan;
}

PlatePlan PlanSheetPlates(const TextTable& table, std::string_view textTemplate,
                          std::int64_t serialStart, std::string_view date) {
    PlatePlan plan;
    const TextTemplate text(textTemplate, table.columns);
    if (!text.Problem().empty()) {
        plan.problem = "TEXT: " + text.Problem();
        plan.fault = text.Fault();
        plan.faultInText = true;
    } else {
        plan.texts = FilledTexts(text, table, serialStart, date);
    }
    return plan;
}

std::string SheetProblem(const SheetLayout& sheet, const WorkArea& area) {
    const std::int64_t width = sheet.columns * sheet.pitch.width;
    const std::int64_t height = sheet.rows * sheet.pitch.height;
    if (width <= area.width && height <= area.height) return {};
    return "a sheet of " + std::to_string(sheet.columns) + " x " + std::to_string(sheet.rows) +
           " plates at a pitch of " + ShortestText(sheet.pitch.width, 4) + " x " +
           ShortestText(sheet.pitch.height, 4) + " takes " + ShortestText(width, 4) + " x " +
           ShortestText(height, 4) + ", more than the work area " + ShortestText(area.width, 4) +
           " x " + ShortestText(area.height, 4);
}

std::vector<std::string> CharactersWithoutFace(OutlineSource& source, std::string_view text,
                                               const EngravingFont& font) {
    std::vector<std::string> missing;
    for (const PlacedGlyph& glyph : source.GetTextGlyphs(text, font)) {
        // Glyph 0 is the face's missing-glyph box: neither the font nor a fallback has it.
        if (glyph.identity.source == 0 || glyph.identity.glyph != 0) continue;
        std::string character = CharacterText(text, glyph.character);
        if (character.empty() || character == " ") continue;
        if (std::find(missing.begin(), missing.end(), character) == missing.end())
            missing.push_back(std::move(character));
    }
    return missing;
}

PlateSummary EngravePlates(OutlineSource& source, TextPaths& paths, const PlatePlan& plan,
                           const PlateJob& job, const TextRule& textRule,
                           const PlateProgress& progress) {
    PlateSummary summary;
    ReplacedFiles files(plan.texts.size());
    for (std::size_t row = 0; row < plan.texts.size(); ++row) {
        if (progress && !progress(row, plan.texts.size())) {
            summary.cancelled = true;
            return summary;
        }
        EngravingRun run;
        PlateNote note;
        note.row = row;
        note.text = plan.texts[row];
        note.refused = RefusalOf(source, paths, plan.texts[row], job, textRule, nullptr, run, note);
        if (note.refused.empty() && !files.Write(plan.files[row], run.program.text)) {
            summary.problem = files.Problem();
            return summary;
        }
        Note(summary, std::move(note), run);
    }
    if (progress) progress(plan.texts.size(), plan.texts.size());
    const bool committed = files.Commit();
    summary.written = files.Committed();
    if (!committed) summary.problem = files.Problem();
    return summary;
}

PlateSummary EngraveSheets(OutlineSource& source, TextPaths& paths, const PlatePlan& plan,
                           const std::string& path, const SheetLayout& sheet, const PlateJob& job,
                           const TextRule& textRule, const PlateProgress& progress) {
    PlateSummary summary;
    const std::size_t cells =
        static_cast<std::size_t>(sheet.columns) * static_cast<std::size_t>(sheet.rows);
    ReplacedFiles files(plan.texts.size() / cells + 1);
    const int decimals = job.settings.unitSize ? job.settings.unitSize->decimals : 2;
    const std::int64_t pitchX = StepsOfTenThousandths(sheet.pitch.width, decimals);
    const std::int64_t pitchY = StepsOfTenThousandths(sheet.pitch.height, decimals);
    std::optional<SheetProgram> program;
    std::vector<std::size_t> platesOn;  // the plates of each sheet written
    const auto writeSheet = [&] {
        const std::string name = SheetFileName(path, summary.sheets.size() + 1);
        if (!files.Write(name, program->Text())) return false;
        platesOn.push_back(program->Plates());
        summary.sheets.push_back(name);
        program.reset();
        return true;
    };
    for (std::size_t row = 0; row < plan.texts.size(); ++row) {
        if (progress && !progress(row, plan.texts.size())) {
            summary.cancelled = true;
            summary.sheets.clear();
            return summary;
        }
        EngravingRun run;
        PlateNote note;
        note.row = row;
        note.text = plan.texts[row];
        note.refused = RefusalOf(source, paths, plan.texts[row], job, textRule, &sheet, run, note);
        if (note.refused.empty()) {
            if (!program) program.emplace(decimals);
            const std::size_t cell = program->Plates();
            const auto column = static_cast<std::int64_t>(cell % sheet.columns);
            const auto down = static_cast<std::int64_t>(cell / sheet.columns);
            program->Add(run.program.text, column * pitchX, (sheet.rows - 1 - down) * pitchY);
            if (program->Plates() == cells && !writeSheet()) {
                summary.problem = files.Problem();
                summary.sheets.clear();
                return summary;
            }
        }
        Note(summary, std::move(note), run);
    }
    if (progress) progress(plan.texts.size(), plan.texts.size());
    if (program && !writeSheet()) {
        summary.problem = files.Problem();
        summary.sheets.clear();
        return summary;
    }
    if (!files.Commit()) {
        summary.problem = files.Problem();
        summary.sheets.resize(files.Committed());
    }
    for (std::size_t i = 0; i < summary.sheets.size(); ++i) summary.written += platesOn[i];
    return summary;
}

}  // namespace scrivafresa
