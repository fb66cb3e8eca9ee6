// A whole run with real fonts, the way a front end makes one: every option of the command
// line's engraving (font or stroke face, styles, strategy, bit angle, maximum depth, text
// height, units, order, controller words, work area), the bare program and the program made
// ready for a controller, the short order checked against the order as it is, then the job
// figures, the work area and the picture of the run.
//
// Layout of an input, numbers little-endian:
//   0      font: the index of an entry of kFonts (modulo their number)
//   1-4    height in pixels, any 32-bit value (negative: em height; positive: cell height)
//   5      bits: 0 bold, 1 italic, 2 underline, 3 strike-out, 4 fixed pitch, 5 inches,
//          6-7 the character set (kCharsets)
//   6-7    scale, brought into kMinScale..kMaxScale
//   8-11   travel height, 12-15 engraving depth: any 32-bit value; with a text height, brought
//          into what the command line takes at the units' decimals
//   16-19  feed in thousandths (0 stands for 1), 20-23 plunge feed, 24-27 spindle speed
//   28     run bits: 0-1 strategy (outline, centre line, V-carve; 3 is outline), 2 short
//          order, 3 a text height, 4 a work area, 5 a maximum depth
//   29-32  bit angle, brought into 10 to 170 degrees in thousandths
//   33-36  maximum depth in thousandths, brought into what the command line takes
//   37-40  text height in steps of the units' decimals, brought into 1..kMaxUnitHeight units
//   41-44  work area width, 45-48 height, in ten-thousandths (0 stands for 1)
//   49-52  spindle wait in thousandths of a second, brought into 0..kMaxSpindleWait
//   53-56  rapid rate in thousandths (0: the units' default)
//   57-    the text, at most 255 characters as the front ends allow (malformed bytes kept)
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_inputs.h"
#include "fuzz/program_checks.h"
#include "generation/output/svg_picture.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_program.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"
#include "generation/program/numbers.h"
#include "generation/text/utf8_text.h"

namespace scrivafresa::fuzzing {
namespace {

struct FontEntry {
    const char* file;  // traced from this file, or
    const char* name;  // matched by fontconfig from this family name
};

constexpr std::array kFonts{
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/arphic/uming.ttc", nullptr},
    FontEntry{"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", nullptr},
    FontEntry{nullptr, "Verdana"},
    FontEntry{nullptr, "DejaVu Sans"},
    FontEntry{nullptr, "Liberation Serif"},
    FontEntry{nullptr, "AR PL UMing CN"},
    FontEntry{nullptr, "WenQuanYi Zen Hei"},
    FontEntry{nullptr, ""},
    FontEntry{nullptr, "Hershey Roman Simplex"},
    FontEntry{nullptr, "Hershey Script Complex"},
    FontEntry{nullptr, "Hershey Gothic English"},
    FontEntry{"/usr/share/hershey-fonts/rowmant.jhf", nullptr},
    FontEntry{"/usr/share/hershey-fonts/japanese.jhf", nullptr},
    FontEntry{"/usr/share/hershey-fonts/astrology.jhf", nullptr},
};

constexpr std::array kCharsets{kDefaultCharset, kGb2312Charset, kShiftJisCharset, kRussianCharset};

constexpr std::size_t kMaxCharacters = 255;

// One source and one layout per font for the whole fuzzing session, as a front end keeps
// them: their caches are part of what is tried. Every name shares the fontconfig source.
struct FontRun {
    std::unique_ptr<OutlineSource> source;
    std::unique_ptr<TextPaths> paths;
};

FontRun& RunFor(const FontEntry& entry) {
    static std::array<FontRun, kFonts.size()> fileRuns;
    static FontRun matched;
    FontRun& run = entry.file ? fileRuns[&entry - kFonts.data()] : matched;
    if (!run.source) {
        run.source = entry.file ? std::make_unique<OutlineSource>(entry.file)
                                : std::make_unique<OutlineSource>();
        // One thread: a finding must not depend on how the work was shared out.
        run.paths = std::make_unique<TextPaths>(1);
    }
    return run;
}

std::uint32_t Word(std::span<const std::uint8_t> input, std::size_t at) {
    return std::uint32_t{input[at]} | std::uint32_t{input[at + 1]} << 8 |
           std::uint32_t{input[at + 2]} << 16 | std::uint32_t{input[at + 3]} << 24;
}

std::int32_t SignedWord(std::span<const std::uint8_t> input, std::size_t at) {
    const std::uint32_t word = Word(input, at);
    std::int32_t value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// A value brought into [low, high].
std::int64_t Within(std::uint32_t word, std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(word % static_cast<std::uint64_t>(high - low + 1));
}

// The text up to its 256th character.
std::string_view LimitedText(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kMaxCharacters; ++characters)
        DecodeCharacter(text, end);
    return text.substr(0, end);
}

}  // namespace

void RunTextInput(std::span<const std::uint8_t> input) {
    if (input.size() < kTextRunHeaderSize) return;
    const FontEntry& entry = kFonts[input[0] % kFonts.size()];
    const std::uint8_t bits = input[5];
    const std::uint8_t runBits = input[28];

    EngravingFont font;
    font.Name = entry.name ? entry.name : "any";
    font.Height = SignedWord(input, 1);
    font.Style.bold = bits & 1;
    font.Style.italic = bits & 2;
    font.Style.underline = bits & 4;
    font.Style.strikeOut = bits & 8;
    font.Pitch = bits & 16 ? FontPitch::Fixed : FontPitch::Default;
    font.Charset = kCharsets[bits >> 6];

    ControllerWords controller;
    controller.feed = std::max<std::uint32_t>(Word(input, 16), 1);
    controller.plungeFeed = Word(input, 20);
    controller.spindleSpeed = Word(input, 24);
    controller.units = bits & 32 ? ProgramUnits::Inches : ProgramUnits::Millimetres;
    controller.spindleWait = Within(Word(input, 49), 0, kMaxSpindleWait);

    ProgramSettings settings;
    settings.scale = kMinScale + (input[6] | input[7] << 8) % (kMaxScale - kMinScale + 1);
    settings.travelHeight = SignedWord(input, 8);
    settings.engravingDepth = SignedWord(input, 12);
    if (runBits & 8) {
        // What the command line reads from --text-height, --travel and --depth.
        UnitSize size;
        size.decimals = UnitDecimals(controller.units);
        const std::int64_t largest = kMaxUnitHeight * StepsPerUnit(size.decimals);
        size.emHeight = Within(Word(input, 37), 1, largest);
        size.travelHeight = Within(Word(input, 8), -largest, largest);
        size.engravingDepth = Within(Word(input, 12), -largest, largest) % size.emHeight;
        settings.unitSize = size;
    }

    StrategySettings strategy;
    const Strategy strategies[] = {Strategy::Outline, Strategy::Centerline, Strategy::VCarve,
                                   Strategy::Outline};
    strategy.strategy = strategies[runBits & 3];
    strategy.bitAngle = static_cast<double>(Within(Word(input, 29), kMinBitAngleThousandths,
                                                   kMaxBitAngleThousandths)) /
                        1000;
    if (runBits & 32)
        strategy.maxDepth =
            static_cast<double>(Within(Word(input, 33), 1, kMaxRateThousandths)) / 1000;
    const PathOrder order = runBits & 4 ? PathOrder::Short : PathOrder::AsIs;

    const std::string_view text = LimitedText(
        std::string_view(reinterpret_cast<const char*>(input.data()) + kTextRunHeaderSize,
                         input.size() - kTextRunHeaderSize));
    FontRun& run = RunFor(entry);
    for (const bool ready : {false, true}) {
        const std::optional<ControllerWords> words =
            ready ? std::optional(controller) : std::nullopt;
        const EngravingRun engraved =
            EngraveText(*run.source, *run.paths, text, font, settings, strategy, words, order);
        if (engraved.tooComplexBeyond > 0 || !engraved.problem.empty()) return;
        const EngravingProgram& program = engraved.program;
        CheckProgram(program);
        if (order == PathOrder::Short)
            CheckShortOrder(program, EngraveText(*run.source, *run.paths, text, font, settings,
                                                 strategy, words, PathOrder::AsIs)
                                         .program);

        const JobExtents extents = MeasureExtents(program);
        if (runBits & 16)
            WorkAreaProblem(extents, WorkArea{std::max<std::int64_t>(Word(input, 41), 1),
                                              std::max<std::int64_t>(Word(input, 45), 1)});
        DescribeExtents(extents, ready ? "mm" : "");
        DescribeProgramJob(program, settings, words,
                           Within(Word(input, 53), 0, kMaxRateThousandths));
        if (DrawToolpathSvg(program, strategy.VBitAngle()).empty()) Fault("an empty picture");
    }
}

}  // namespace scrivafresa::fuzzing
