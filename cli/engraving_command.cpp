/*
 * Runs one invocation of the command-line tool and returns its exit status. ReadCommandLine turns
 * the arguments into an action: help, the version, the face list and the machine list are written
 * to standard output, and refusals go to standard error. An engraving goes through Engrave, which
 * works in order: it checks the named files, resolves the font and hands a batch over to
 * EngraveBatch. Otherwise it engraves the text, turns each run problem into a message naming its
 * option, then stages, commits and reports the files. Every message goes through Say, which pairs
 * the text with the status that is returned.
 */
#include "cli/engraving_command.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "cli/batch_command.h"
#include "cli/command_line.h"
#include "cli/file_identity.h"
#include "cli/problem_text.h"
#include "cli/usage_text.h"
#include "generation/fonts/hershey_face.h"
#include "generation/output/replaced_file.h"
#include "generation/output/svg_picture.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_program.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"
#include "generation/program/machine_profile.h"
#include "generation/program/program_text.h"

#ifndef SCRIVAFRESA_VERSION
// The fallback is a string literal because it is pasted into the version line by literal
// concatenation, so a build that defines it must also give a quoted string.
#define SCRIVAFRESA_VERSION "unknown"
#endif

namespace scrivafresa::cli {
namespace {

// Prints the message with the tool's prefix and returns the status unchanged, so a caller can
// `return Say(...)`. Notes that must not stop the run pass kExitDone and drop the result.
int Say(int status, const std::string& message) {
    std::fprintf(stderr, "scrivafresa-cli: %s\n", message.c_str());
    return status;
}

// Gives the local date as YYYY-MM-DD (10 characters plus the terminator, which fits in 16), or an
// empty string when localtime_r fails.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char date[16] = "";
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return date;
}

// True only if every byte was written and the flush succeeded, so an error still held in the
// buffer (a closed pipe, a full disk) counts as a failure.
bool WriteToStandardOutput(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

int Engrave(const EngraveRequest& request, const std::vector<std::string>& warnings) {
    // Runs before the font is opened or anything is written, so a clash costs no work and destroys
    // no file.
    if (const std::string twice = FilesNamedTwice(request); !twice.empty())
        return Say(kExitUsage, twice);
    // Both programs are written or neither: a device or a pipe cannot be replaced as a whole.
    if (request.clearFile)
        for (const std::string& file : {*request.outputFile, *request.clearFile})
            if (IsDeviceOrPipe(file))
                return Say(kExitUsage,
                           "--clear-tool needs -o naming a file, not a device or a pipe: " + file);
    // Reads outlines from the named font file, or builds a default source when no --font-file was
    // given.
    std::unique_ptr<OutlineSource> source = request.fontFile
                                                ? std::make_unique<OutlineSource>(*request.fontFile)
                                                : std::make_unique<OutlineSource>();
    // Refused before anything is engraved, also for an empty text: the font is the same.
    const FaceInUse face = source->Resolve(request.font);
    // The resolver's own problem is preferred; the generic message only names the font that was
    // asked for.
    if (!face.usable)
        return Say(kExitFailed, face.problem.empty()
                                    ? "no usable font for \"" + request.font.Name + "\""
                                    : face.problem);

    // Standard error, in this order: the face, the warnings, what was left out, the extents.
    if (!request.fontFile && !face.familyAsked)
        Say(kExitDone, "no installed face is called " + Quoted(request.font.Name) +
                           "; engraving with " +
                           Quoted(face.family + (face.style.empty() ? "" : " " + face.style)));
    for (const std::string& warning : warnings) Say(kExitDone, warning);
    // A batch takes over from here with the font already resolved; the single-text steps below are
    // skipped.
    if (request.batchFile) return EngraveBatch(*source, request);

    TextPaths paths;
    // This is a copy, so the date can be set without touching the const request. The same copy
    // feeds the end mill's program, so both carry one date.
    std::optional<ControllerWords> controller = request.controller;
    if (controller) controller->date = Today();  // for a machine file's {date}
    const EngravingRun run =
        EngraveText(*source, paths, request.text, request.font, request.settings, request.strategy,
                    controller, request.order, request.layout);
    // A script that cannot be shaped is only a warning; the engraving goes on.
    if (!run.unshapedScript.empty())
        Say(kExitDone, "warning: " + run.unshapedScript +
                           " text is not shaped: its letters are laid out left to right and "
                           "unjoined");
    // Refused with kExitFailed rather than kExitUsage, and before any file is opened.
    if (run.tooComplexBeyond > 0)
        return Say(kExitFailed, "the outline of " + Quoted(request.text) + " in " +
                                    Quoted(face.family.empty() ? face.file : face.family) +
                                    " is too complex (more than " +
                                    std::to_string(run.tooComplexBeyond) + " points)");
    // Names whichever spacing options are negative: letterSpacing -0.5 with wordSpacing 0 gives
    // "--letter-spacing: …". When neither is negative, the message still falls through to
    // "--word-spacing".
    if (run.problemKind == RunProblem::Spacing) {
        const bool letters = request.layout.letterSpacing < 0,
                   words = request.layout.wordSpacing < 0;
        return Say(kExitUsage, std::string(letters && words ? "--letter-spacing and --word-spacing"
                                           : letters        ? "--letter-spacing"
                                                            : "--word-spacing") +
                                   ": " + run.problem);
    }
    if (run.problemKind == RunProblem::Arc)
        return Say(kExitUsage, "--arc: the radius is too small for the text: " + run.problem);
    if (run.problemKind == RunProblem::Hatch) return Say(kExitUsage, "--hatch: " + run.problem);
    if (run.problemKind == RunProblem::Vertical)
        return Say(kExitUsage, "--vertical: " + run.problem);
    // Any other problem is a border problem when so marked, and otherwise belongs to the depth
    // option that applies: --inlay-depth for an inlay, --max-depth without one.
    if (!run.problem.empty())
        return Say(kExitUsage, (run.problemKind == RunProblem::Border   ? "--border: "
                                : request.strategy.inlay != Inlay::None ? "--inlay-depth: "
                                                                        : "--max-depth: ") +
                                   run.problem);
    const EngravingProgram& program = run.program;
    // Measured once and used both for the --work-area check and for the --stats extents.
    const JobExtents extents = MeasureExtents(program);
    if (request.workArea) {
        if (const std::string problem = WorkAreaProblem(extents, *request.workArea);
            !problem.empty())
            return Say(kExitUsage, "--work-area: " + problem);
    }

    // The files are written in full before any replaces what was there.
    std::optional<ReplacedFile> output, picture, clear;
    // Set when the end mill's program has a cut length of zero, and reported only after every file
    // is committed.
    bool nothingMilled = false;
    if (request.outputFile) {
        output.emplace(*request.outputFile);
        if (!output->Write(program.text)) return Say(kExitFailed, output->Problem());
    }
    if (request.clearFile) {
        // The end mill's program, from the same layout as the V-bit's so that the two register.
        StrategySettings endMill = request.strategy;
        endMill.clearToolProgram = true;
        const EngravingRun cleared =
            EngraveText(*source, paths, request.text, request.font, request.settings, endMill,
                        controller, request.order, request.layout);
        // Only the problem text is checked here; any kind of problem is reported under
        // --clear-tool.
        if (!cleared.problem.empty()) return Say(kExitUsage, "--clear-tool: " + cleared.problem);
        nothingMilled = MeasureProgram(cleared.program.text, 0).cutLength == 0;
        clear.emplace(*request.clearFile);
        if (!clear->Write(cleared.program.text)) return Say(kExitFailed, clear->Problem());
    }
    // The picture is drawn from the V-bit program, using its angle and tip width, never from the
    // end mill's program.
    if (request.svgFile) {
        picture.emplace(*request.svgFile);
        if (!picture->Write(
                DrawToolpathSvg(program, request.strategy.VBitAngle(), request.strategy.tipWidth)))
            return Say(kExitFailed, picture->Problem());
    }
    // Commits go in the order program, clear program, picture. A failure at a later step leaves
    // the earlier files already replaced.
    if (output && !output->Commit()) return Say(kExitFailed, output->Problem());
    if (clear && !clear->Commit()) return Say(kExitFailed, clear->Problem());
    if (picture && !picture->Commit()) return Say(kExitFailed, picture->Problem());
    // Standard output receives the program only when there is no -o and no --stats; --stats alone
    // prints figures without a program.
    if (!output && !request.statsOnly && !WriteToStandardOutput(program.text))
        return Say(kExitFailed, "cannot write the program to standard output");

    // Notes about what was left out come after the files are in place, so they never stop a
    // written job.
    if (program.charactersLeftOut > 0)
        Say(kExitDone,
            LeftOutNotice(program.charactersLeftOut, request.text, run.unreadableCharacters));
    if (!run.narrowerThanTip.empty())
        Say(kExitDone,
            "note: " + std::to_string(run.narrowerThanTip.size()) +
                (run.narrowerThanTip.size() == 1 ? " character has" : " characters have") +
                " parts narrower than the " +
                ShortestText(std::llround(request.strategy.tipWidth * 1000), 3) +
                " tip: the tip alone cuts them, at the surface, wider than they are");
    if (nothingMilled)
        Say(kExitDone, "note: no part of the plug's floor is wide enough for the " +
                           ShortestText(std::llround(request.strategy.clearTool * 1000), 3) +
                           " end mill: " + *request.clearFile +
                           " cuts nothing, and the V-bit cuts the floor as without it");
    // The job description is printed for a controller-ready program or for --stats, and is
    // reckoned with the rapid cap and the machine limits.
    if (request.controller || request.statsOnly)
        std::fprintf(stderr, "scrivafresa-cli: %s\n",
                     DescribeProgramJob(program, request.settings, request.controller,
                                        request.rapidRate, request.machine)
                         .c_str());
    if (request.statsOnly) {
        // No unit label is given without a controller; with one, the label follows its program
        // units.
        const std::string_view unit = !request.controller                                 ? ""
                                      : request.controller->units == ProgramUnits::Inches ? "in"
                                                                                          : "mm";
        Say(kExitDone, DescribeExtents(extents, unit));
    }
    // The program's extents line is always the last thing printed on standard error.
    std::fprintf(stderr, "%s\n", program.extents.c_str());
    return kExitDone;
}

}  // namespace

// Reads the arguments and dispatches on the action. A listing or help text that cannot be written
// to standard output gives kExitFailed.
int RunEngravingCommand(const std::vector<std::string>& arguments) {
    const CommandLine line = ReadCommandLine(arguments);
    switch (line.action) {
        case Action::ShowHelp:
            return WriteToStandardOutput(UsageText()) ? kExitDone : kExitFailed;
        case Action::ShowVersion:
            return WriteToStandardOutput("scrivafresa-cli " SCRIVAFRESA_VERSION "\n") ? kExitDone
                                                                                      : kExitFailed;
        case Action::ListFonts: {
            std::string names;
            for (const StrokeFaceName& face : StrokeFaceNames())
                names.append(face.name).append(1, '\n');
            return WriteToStandardOutput(names) ? kExitDone : kExitFailed;
        }
        case Action::ListMachines:
            return WriteToStandardOutput(MachineListText()) ? kExitDone : kExitFailed;
        // Usage problems exit with kExitUsage; an unusable input file exits with kExitFailed.
        case Action::RefuseUsage:
            return Say(kExitUsage, line.problem);
        case Action::RefuseInput:
            return Say(kExitFailed, line.problem);
        case Action::Engrave:
            break;
    }
    // A message names what went wrong in words, never a C++ exception's name.
    try {
        // Only Engrave is guarded. The catches go from most to least specific, because bad_alloc
        // and runtime_error both derive from std::exception and would otherwise be caught by the
        // last handler.
        return Engrave(line.request, line.warnings);
    } catch (const std::bad_alloc&) {
        return Say(kExitFailed, "not enough memory to engrave the text");
    } catch (const std::runtime_error& e) {
        return Say(kExitFailed, e.what());  // FreeType or fontconfig could not start
    } catch (const std::exception&) {
        // Any other standard exception gets a generic message, so no internal detail reaches the
        // user.
        return Say(kExitFailed, "the engraving stopped on an internal error");
    }
}

}  // namespace scrivafresa::cli
