#include "generation/output/plate_batch.h"

#include <algorithm>
#include <utility>

#include "generation/output/plate_files.h"
#include "generation/output/replaced_file.h"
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
std::string RefusalOf(OutlineSource& source, TextPaths& paths, const std::string& text,
                      const PlateJob& job, const TextRule& textRule, EngravingRun& run) {
    if (textRule)
        if (std::string problem = textRule(text); !problem.empty()) return problem;
    if (const auto missing = CharactersWithoutFace(source, text, job.font); !missing.empty())
        return "no installed face has " + Listed(missing);
    run = EngraveText(source, paths, text, job.font, job.settings, job.strategy, job.controller,
                      job.order);
    if (run.tooComplexBeyond > 0)
        return "the outline is too complex (more than " + std::to_string(run.tooComplexBeyond) +
               " points)";
    if (!run.problem.empty()) return run.problem;
    if (job.workArea)
        if (std::string problem = WorkAreaProblem(MeasureExtents(run.program), *job.workArea);
            !problem.empty())
            return problem;
    return {};
}

}  // namespace

PlatePlan PlanPlates(const TextTable& table, std::string_view textTemplate,
                     std::string_view outputPattern, std::int64_t serialStart,
                     std::string_view date) {
    PlatePlan plan;
    const TextTemplate text(textTemplate, table.columns);
    if (!text.Problem().empty()) {
        plan.problem = "TEXT: " + text.Problem();
        return plan;
    }
    PlateFileNames files = NamePlateFiles(outputPattern, table, serialStart, date);
    if (!files.problem.empty()) {
        plan.problem = std::move(files.problem);
        return plan;
    }
    plan.files = std::move(files.paths);
    plan.texts.reserve(table.rows.size());
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        plan.texts.push_back(
            text.Fill(table.rows[row], serialStart + static_cast<std::int64_t>(row), date));
    return plan;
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
        note.refused = RefusalOf(source, paths, plan.texts[row], job, textRule, run);
        if (!note.refused.empty()) {
            ++summary.refused;
            summary.notes.push_back(std::move(note));
            continue;
        }
        if (!files.Write(plan.files[row], run.program.text)) {
            summary.problem = files.Problem();
            return summary;
        }
        if (run.program.charactersLeftOut > 0) {
            note.charactersLeftOut = run.program.charactersLeftOut;
            note.unreadableCharacters = std::move(run.unreadableCharacters);
            summary.notes.push_back(std::move(note));
        }
    }
    if (progress) progress(plan.texts.size(), plan.texts.size());
    const bool committed = files.Commit();
    summary.written = files.Committed();
    if (!committed) summary.problem = files.Problem();
    return summary;
}

}  // namespace scrivafresa
