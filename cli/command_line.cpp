#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "cli/height_options.h"
#include "cli/problem_text.h"
#include "generation/program/inlay_depths.h"
#include "generation/program/machine_file.h"
#include "generation/program/numbers.h"
#include "generation/program/program_text.h"
#include "generation/text/utf8_text.h"

// The arguments are read in four steps: split into TEXT and options with their values, read
// each value as its option takes it, apply each option to the request, then check the rules
// between options on the whole request. The first problem met is the one reported.
namespace scrivafresa::cli {
namespace {

constexpr int kPixelsPerInch = 96;
constexpr std::int64_t kDefaultPoints = 36;
constexpr std::int64_t kMaxPoints = 10000;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxSerialStart = 999'999'999'999;
constexpr std::int64_t kMaxSheetSide = 1000;

// Thousandths as the shortest decimal text: 10000 -> "10", 1 -> "0.001".
std::string DecimalText(std::int64_t thousandths) {
    return ShortestText(thousandths, 3);
}

CommandLine Answer(Action action) {
    CommandLine line;
    line.action = action;
    return line;
}

CommandLine Refuse(std::string problem) {
    CommandLine line;
    line.action = Action::RefuseUsage;
    line.problem = std::move(problem);
    return line;
}

enum class Option {
    Font,
    FontFile,
    Size,
    Height,
    Bold,
    Italic,
    Underline,
    StrikeOut,
    Scale,
    Travel,
    Depth,
    Output,
    Svg,
    Help,
    Version,
    Feed,
    PlungeFeed,
    Units,
    Spindle,
    Order,
    Stats,
    RapidRate,
    ListFonts,
    Strategy,
    BitAngle,
    MaxDepth,
    SpindleWait,
    WorkAreaSize,
    TextHeight,
    MaxRate,
    Acceleration,
    JunctionDeviation,
    Batch,
    SerialStart,
    Sheet,
    Pitch,
    Machine,
    ListMachines,
    MachineFile,
    Power,
    Kerning,
    TextFile,
    LineSpacing,
    Align,
    LetterSpacing,
    WordSpacing,
    Mirror,
    Origin,
    Arc,
    ArcAngle,
    Passes,
    Hatch,
    HatchAngle,
    Tolerance,
    Arcs,
    Border,
    BorderRadius,
    StepDown,
    TipWidth,
    Inlay,
    InlayDepth,
    GlueGap,
    InlayFlat,
    PlugStart,
    ClearTool,
    Vertical
};

// What follows an option: nothing, any text, the name of a file (not empty), a whole number
// within [low, high], a rate, a positive or a signed decimal number within [low, high] thousandths,
// or a time in seconds within [low, high] thousandths, zero included.
enum class Takes { Nothing, Text, File, WholeNumber, Rate, Decimal, Seconds, SignedDecimal };

struct OptionName {
    std::string_view name;
    Option option;
    Takes takes;
    std::int64_t low = 0;
    std::int64_t high = 0;
};

constexpr OptionName kOptions[] = {
    {"--font", Option::Font, Takes::Text},
    {"--font-file", Option::FontFile, Takes::File},
    {"--size", Option::Size, Takes::WholeNumber, 1, kMaxPoints},
    {"--height", Option::Height, Takes::WholeNumber, kInt32Min, kInt32Max},
    {"--bold", Option::Bold, Takes::Nothing},
    {"--italic", Option::Italic, Takes::Nothing},
    {"--underline", Option::Underline, Takes::Nothing},
    {"--strikeout", Option::StrikeOut, Takes::Nothing},
    {"--scale", Option::Scale, Takes::WholeNumber, kMinScale, kMaxScale},
    {"--travel", Option::Travel, Takes::Text},  // read with the units, which set its decimals
    {"--depth", Option::Depth, Takes::Text},    // the same
    {"--output", Option::Output, Takes::File},
    {"-o", Option::Output, Takes::File},
    {"--svg", Option::Svg, Takes::File},
    {"--help", Option::Help, Takes::Nothing},
    {"-h", Option::Help, Takes::Nothing},
    {"--version", Option::Version, Takes::Nothing},
    {"--feed", Option::Feed, Takes::Rate},
    {"--plunge-feed", Option::PlungeFeed, Takes::Rate},
    {"--units", Option::Units, Takes::Text},
    {"--spindle", Option::Spindle, Takes::Rate},
    {"--order", Option::Order, Takes::Text},
    {"--stats", Option::Stats, Takes::Nothing},
    {"--rapid-rate", Option::RapidRate, Takes::Rate},
    {"--list-fonts", Option::ListFonts, Takes::Nothing},
    {"--strategy", Option::Strategy, Takes::Text},
    {"--bit-angle", Option::BitAngle, Takes::Decimal, kMinBitAngleThousandths,
     kMaxBitAngleThousandths},
    {"--max-depth", Option::MaxDepth, Takes::Decimal, 1, kMaxRateThousandths},
    {"--spindle-wait", Option::SpindleWait, Takes::Seconds, 0, kMaxSpindleWait},
    {"--work-area", Option::WorkAreaSize, Takes::Text},
    {"--text-height", Option::TextHeight, Takes::Text},  // the same as --travel
    {"--max-rate", Option::MaxRate, Takes::Text},
    {"--acceleration", Option::Acceleration, Takes::Text},
    {"--junction-deviation", Option::JunctionDeviation, Takes::Decimal, 1, 10'000},
    {"--batch", Option::Batch, Takes::File},
    {"--serial-start", Option::SerialStart, Takes::WholeNumber, 0, kMaxSerialStart},
    {"--sheet", Option::Sheet, Takes::Text},
    {"--pitch", Option::Pitch, Takes::Text},
    {"--machine", Option::Machine, Takes::Text},
    {"--list-machines", Option::ListMachines, Takes::Nothing},
    {"--machine-file", Option::MachineFile, Takes::File},
    {"--power", Option::Power, Takes::WholeNumber, 0, 100'000},
    {"--kerning", Option::Kerning, Takes::Text},
    {"--text-file", Option::TextFile, Takes::File},
    {"--line-spacing", Option::LineSpacing, Takes::Decimal, 1, 100'000},
    {"--align", Option::Align, Takes::Text},
    {"--letter-spacing", Option::LetterSpacing, Takes::SignedDecimal, -1'000'000, 1'000'000},
    {"--mirror", Option::Mirror, Takes::Nothing},
    {"--origin", Option::Origin, Takes::Text},
    {"--word-spacing", Option::WordSpacing, Takes::SignedDecimal, -1'000'000, 1'000'000},
    {"--arc", Option::Arc, Takes::SignedDecimal, -100'000'000, 100'000'000},
    {"--arc-angle", Option::ArcAngle, Takes::SignedDecimal, -360'000, 360'000},
    {"--passes", Option::Passes, Takes::WholeNumber, 1, kMaxPasses},
    {"--hatch", Option::Hatch, Takes::Decimal, 1, 1'000'000},
    {"--hatch-angle", Option::HatchAngle, Takes::SignedDecimal, -180'000, 180'000},
    {"--tolerance", Option::Tolerance, Takes::Text},  // the same as --travel
    {"--arcs", Option::Arcs, Takes::Nothing},
    {"--border", Option::Border, Takes::Decimal, 1, 1'000'000},
    {"--border-radius", Option::BorderRadius, Takes::Decimal, 0, 1'000'000},
    {"--step-down", Option::StepDown, Takes::Decimal, 1, 1'000'000},
    {"--tip-width", Option::TipWidth, Takes::Decimal, 1, 1'000'000},
    {"--inlay", Option::Inlay, Takes::Text},
    {"--inlay-depth", Option::InlayDepth, Takes::Decimal, 1, 1'000'000},
    {"--glue-gap", Option::GlueGap, Takes::SignedDecimal, 0, 1'000'000},
    {"--inlay-flat", Option::InlayFlat, Takes::SignedDecimal, 0, 1'000'000},
    {"--plug-start", Option::PlugStart, Takes::SignedDecimal, 0, 1'000'000},
    {"--clear-tool", Option::ClearTool, Takes::Decimal, 1, 1'000'000},
    {"--vertical", Option::Vertical, Takes::Nothing},
};

// Three positive numbers for X, Y and Z, "500,500,300", each as a rate is written.
std::optional<std::array<double, 3>> ReadAxes(std::string_view text) {
    std::array<double, 3> axes{};
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t comma = axis < 2 ? text.find(',') : std::string_view::npos;
        if (axis < 2 && comma == std::string_view::npos) return std::nullopt;
        const auto read = ReadRate(text.substr(0, comma));
        if (!read) return std::nullopt;
        axes[axis] = static_cast<double>(*read) / 1000;
        text = axis < 2 ? text.substr(comma + 1) : std::string_view();
    }
    return axes;
}

const OptionName* FindOption(std::string_view name) {
    for (const OptionName& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

// The options that answer at once, whatever else the line holds after them.
std::optional<Action> AnswerOf(Option option) {
    switch (option) {
        case Option::Help:
            return Action::ShowHelp;
        case Option::Version:
            return Action::ShowVersion;
        case Option::ListFonts:
            return Action::ListFonts;
        case Option::ListMachines:
            return Action::ListMachines;
        default:
            return std::nullopt;
    }
}

// The words an option takes, and what each stands for.
template <typename Value>
struct Keyword {
    std::string_view word;
    Value value;
};

constexpr Keyword<bool> kSwitch[] = {{"on", true}, {"off", false}};
constexpr Keyword<JobOrigin> kOrigins[] = {{"bottom-left", JobOrigin::BottomLeft},
                                           {"bottom", JobOrigin::Bottom},
                                           {"bottom-right", JobOrigin::BottomRight},
                                           {"left", JobOrigin::Left},
                                           {"center", JobOrigin::Center},
                                           {"right", JobOrigin::Right},
                                           {"top-left", JobOrigin::TopLeft},
                                           {"top", JobOrigin::Top},
                                           {"top-right", JobOrigin::TopRight}};
constexpr Keyword<LineAlignment> kAlignments[] = {{"left", LineAlignment::Left},
                                                  {"center", LineAlignment::Center},
                                                  {"right", LineAlignment::Right}};
constexpr Keyword<PathOrder> kOrders[] = {{"as-is", PathOrder::AsIs}, {"short", PathOrder::Short}};
constexpr Keyword<ProgramUnits> kUnits[] = {{"mm", ProgramUnits::Millimetres},
                                            {"inch", ProgramUnits::Inches}};
constexpr Keyword<Strategy> kStrategies[] = {{"outline", Strategy::Outline},
                                             {"centerline", Strategy::Centerline},
                                             {"vcarve", Strategy::VCarve},
                                             {"fill", Strategy::Fill}};

template <typename Value, std::size_t count>
std::optional<Value> FindKeyword(const Keyword<Value> (&keywords)[count], std::string_view word) {
    for (const Keyword<Value>& keyword : keywords)
        if (keyword.word == word) return keyword.value;
    return std::nullopt;
}

// A TEXT, or an option with its value as given.
struct Word {
    const OptionName* option = nullptr;  // none for a TEXT
    std::string text;                    // the TEXT, or the option's value (empty if it takes none)
};

struct SplitLine {
    std::vector<Word> words;
    std::string problem;  // why the split stopped after the words, when it did
};

// "--name=value" gives its value attached; a short option never does.
std::pair<std::string_view, std::optional<std::string>> NameAndAttachedValue(
    std::string_view argument) {
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
    return {argument.substr(0, equals), std::string(argument.substr(equals + 1))};
}

// An option's value is attached or the next argument, whatever it looks like. Every argument
// after "--" is a TEXT, and so is "-" or any other that does not start with "-".
SplitLine SplitArguments(const std::vector<std::string>& arguments) {
    SplitLine split;
    bool onlyText = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyText || argument.size() < 2 || argument[0] != '-') {
            split.words.push_back({nullptr, argument});
            continue;
        }
        if (argument == "--") {
            onlyText = true;
            continue;
        }
        const auto [name, attached] = NameAndAttachedValue(argument);
        const OptionName* option = FindOption(name);
        if (!option) {
            split.problem = "unknown option " + std::string(name);
            break;
        }
        Word word{option, {}};
        if (option->takes == Takes::Nothing) {
            if (attached) {
                split.problem = "option " + std::string(name) + " takes no value";
                break;
            }
        } else if (attached) {
            word.text = *attached;
        } else if (i + 1 < arguments.size()) {
            word.text = arguments[++i];
        } else {
            split.problem = "option " + std::string(name) + " needs a value";
            break;
        }
        split.words.push_back(std::move(word));
    }
    return split;
}

struct OptionValue {
    std::string text;
    std::int64_t number = 0;  // a whole number, or a rate or seconds in thousandths
    double decimal = 0;
    std::string problem;  // why the text is no value of the option
};

// The value read as the option's row of the table says it is written.
OptionValue ReadValue(const OptionName& option, std::string text) {
    OptionValue value;
    value.text = std::move(text);
    const std::string name(option.name);
    switch (option.takes) {
        case Takes::Nothing:
        case Takes::Text:
            break;
        // An empty file name would only fail later, with a message further from its cause.
        case Takes::File:
            if (!value.text.empty()) break;
            if (option.option == Option::FontFile)
                value.problem = "no font file given: --font-file needs the path of a font file";
            else
                value.problem = "no file given: " + name + " needs a file name";
            break;
        case Takes::WholeNumber:
            if (const auto read = ReadStrictWhole(value.text, option.low, option.high))
                value.number = *read;
            else
                value.problem = WholeNumberProblem(name, value.text, option.low, option.high);
            break;
        case Takes::Rate:
            if (const auto read = ReadRate(value.text))
                value.number = *read;
            else
                value.problem = name +
                                " needs a positive number up to 1000000 with at most three "
                                "decimals, not " +
                                Quoted(value.text);
            break;
        case Takes::Seconds:
            if (const auto read = ReadThousandths(value.text);
                read && *read >= option.low && *read <= option.high)
                value.number = *read;
            else
                value.problem = name + " needs a number of seconds from " +
                                DecimalText(option.low) + " to " + DecimalText(option.high) +
                                " with at most three decimals, not " + Quoted(value.text);
            break;
        case Takes::SignedDecimal:
            if (const auto read = ReadFixed(value.text, 3, option.low, option.high))
                value.decimal = static_cast<double>(*read) / 1000;
            else
                value.problem = name + " needs a number from " + DecimalText(option.low) + " to " +
                                DecimalText(option.high) + " with at most three decimals, not " +
                                Quoted(value.text);
            break;
        case Takes::Decimal:
            if (const auto read = ReadDecimal(value.text, option.low, option.high))
                value.decimal = *read;
            else
                value.problem = name + " needs a number from " + DecimalText(option.low) + " to " +
                                DecimalText(option.high) + " with at most three decimals, not " +
                                Quoted(value.text);
            break;
    }
    return value;
}

// The options as given, before the rules between them are checked.
struct GivenOptions {
    EngraveRequest request;  // what an option settles on its own
    std::optional<std::string> text;
    std::int64_t points = kDefaultPoints;
    std::optional<std::int64_t> height;
    ControllerWords controller;
    bool scaleGiven = false;
    HeightTexts heights;           // read once the units are known: their decimals depend on them
    std::string_view needsFeed;    // an option that only makes sense with --feed
    std::string_view needsVCarve;  // an option that only makes sense with --strategy vcarve
    std::string_view needsFill;    // an option that only makes sense with --strategy fill
    std::string_view spindleWait;  // --spindle-wait, which only makes sense with --spindle
    bool serialStartGiven = false;
    std::optional<std::pair<int, int>> sheetGrid;  // --sheet: columns and rows
    std::optional<WorkArea> pitch;
    std::string_view power;            // --power, which only makes sense for a laser
    std::string_view passes;           // --passes, the same
    std::string_view machineFrom;      // --machine or --machine-file; "both" when both were given
    std::string_view needsTextHeight;  // a layout option, which real-size programs take
    std::optional<std::string> textFile;
    double letterSpacing = 0;  // program units, turned into ems once the text height is known
    double wordSpacing = 0;
    std::optional<double> arcRadius;  // program units, turned into ems as the spacings are
    bool arcAngleGiven = false;
    // The planner's limits as given; the machine's own where not.
    std::optional<std::array<double, 3>> maxRate, acceleration;
    std::optional<double> junctionDeviation;
    bool arcs = false;
    double border = 0;  // program units, turned into ems as the spacings are
    std::optional<double> borderRadius;
    // An inlay's depths in program units; their defaults depend on the units.
    InlayDepthsGiven inlay;
    std::string_view needsPlug;   // an option only a plug takes
    std::string_view needsInlay;  // an option of the pair's depths, which either half takes

    bool ForController() const { return controller.feed > 0; }
};

// A grid written "COLSxROWS", each a whole number from 1 to kMaxSheetSide.
std::optional<std::pair<int, int>> ReadGrid(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto columns = ReadStrictWhole(text.substr(0, x), 1, kMaxSheetSide);
    const auto rows = ReadStrictWhole(text.substr(x + 1), 1, kMaxSheetSide);
    if (!columns || !rows) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(*columns), static_cast<int>(*rows));
}

std::optional<std::string> TakeText(std::string text, GivenOptions& given) {
    if (given.text)
        return "more than one TEXT given: " + Quoted(*given.text) + " and " + Quoted(text) +
               " (quote a text that holds spaces)";
    given.text = std::move(text);
    return std::nullopt;
}

// Why the option's value cannot be applied, or nothing once it is.
std::optional<std::string> ApplyOption(const OptionName& option, const OptionValue& value,
                                       GivenOptions& given) {
    EngraveRequest& request = given.request;
    ControllerWords& controller = given.controller;
    const std::string& text = value.text;
    // clang-format off
    switch (option.option) {
        case Option::Help: case Option::Version: case Option::ListFonts: case Option::ListMachines: break;  // answered at once
        case Option::Font: request.font.Name = text; break;
        case Option::FontFile: request.fontFile = text; break;
        case Option::Size: given.points = value.number; break;
        case Option::Height: given.height = value.number; break;
        case Option::Bold: request.font.Style.bold = true; break;
        case Option::Italic: request.font.Style.italic = true; break;
        case Option::Underline: request.font.Style.underline = true; break;
        case Option::StrikeOut: request.font.Style.strikeOut = true; break;
        case Option::Scale: request.settings.scale = static_cast<int>(value.number); given.scaleGiven = true; break;
        case Option::Travel: given.heights.travel = text; break;
        case Option::Depth: given.heights.depth = text; break;
        case Option::TextHeight: given.heights.textHeight = text; break;
        case Option::Output: request.outputFile = text; break;
        case Option::Svg: request.svgFile = text; break;
        case Option::Feed: controller.feed = value.number; break;
        case Option::PlungeFeed: controller.plungeFeed = value.number; given.needsFeed = option.name; break;
        case Option::Spindle: controller.spindleSpeed = value.number; given.needsFeed = option.name; break;
        case Option::SpindleWait: controller.spindleWait = value.number; given.spindleWait = option.name; break;
        case Option::Stats: request.statsOnly = true; break;
        case Option::RapidRate: request.rapidRate = value.number; given.needsFeed = option.name; break;
        case Option::MaxRate:
        case Option::Acceleration:
            if (const auto axes = ReadAxes(text)) {
                (option.option == Option::MaxRate ? given.maxRate : given.acceleration) = *axes;
            } else {
                return std::string(option.name) +
                       " takes three positive numbers for X, Y and Z, such as 500,500,500, not " +
                       Quoted(text);
            }
            given.needsFeed = option.name;
            break;
        case Option::JunctionDeviation: given.junctionDeviation = value.decimal; given.needsFeed = option.name; break;
        case Option::Order:
            if (const auto order = FindKeyword(kOrders, text)) request.order = *order;
            else return "--order takes as-is or short, not " + Quoted(text);
            break;
        case Option::Units:
            if (const auto units = FindKeyword(kUnits, text)) controller.units = *units;
            else return "--units takes mm or inch, not " + Quoted(text);
            given.needsFeed = option.name;
            break;
        case Option::Strategy:
            if (const auto strategy = FindKeyword(kStrategies, text)) request.strategy.strategy = *strategy;
            else return "--strategy takes outline, centerline, vcarve or fill, not " + Quoted(text);
            break;
        case Option::WorkAreaSize:
            request.workArea = ReadWorkArea(text);
            if (!request.workArea)
                return "--work-area needs a width and a height above 0 such as 200x150 (at most "
                       "four decimals each), not " + Quoted(text);
            break;
        case Option::Batch: request.batchFile = text; break;
        case Option::SerialStart: request.serialStart = value.number; given.serialStartGiven = true; break;
        case Option::Sheet:
            given.sheetGrid = ReadGrid(text);
            if (!given.sheetGrid)
                return "--sheet needs a number of columns and of rows from 1 to " +
                       std::to_string(kMaxSheetSide) + " such as 4x10, not " + Quoted(text);
            break;
        case Option::Pitch:
            given.pitch = ReadWorkArea(text);
            if (!given.pitch)
                return "--pitch needs the width and the height of a cell above 0 such as 50x20 "
                       "(at most four decimals each), not " + Quoted(text);
            break;
        case Option::Machine:
            if (const MachineProfile* machine = FindMachineProfile(text)) controller.machine = *machine;
            else return "unknown machine " + Quoted(text) + "; the machines are " + MachineNames();
            given.needsFeed = option.name;
            given.machineFrom = given.machineFrom.empty() ? option.name : "both";
            break;
        case Option::MachineFile: {
            MachineFileReading file = ReadMachineFile(text);
            if (!file.profile) return file.problem;
            controller.machine = std::move(*file.profile);
            given.needsFeed = option.name;
            given.machineFrom = given.machineFrom.empty() ? option.name : "both";
            break;
        }
        case Option::Power: controller.laserPower = value.number; given.power = option.name; break;
        case Option::Passes: controller.passes = static_cast<int>(value.number); given.passes = option.name; given.needsFeed = option.name; break;
        case Option::Kerning:
            if (const auto on = FindKeyword(kSwitch, text)) request.layout.shaped = *on;
            else return "--kerning takes on or off, not " + Quoted(text);
            given.needsTextHeight = option.name;
            break;
        case Option::Mirror: request.layout.mirror = true; given.needsTextHeight = option.name; break;
        case Option::Origin:
            if (const auto origin = FindKeyword(kOrigins, text)) request.layout.origin = *origin;
            else return "--origin takes bottom-left, bottom, bottom-right, left, center, right, top-left, top or top-right, not " + Quoted(text);
            given.needsTextHeight = option.name;
            break;
        case Option::TextFile: given.textFile = text; given.needsTextHeight = option.name; break;
        case Option::LineSpacing: request.layout.lineSpacing = value.decimal; given.needsTextHeight = option.name; break;
        case Option::LetterSpacing: given.letterSpacing = value.decimal; given.needsTextHeight = option.name; break;
        case Option::WordSpacing: given.wordSpacing = value.decimal; given.needsTextHeight = option.name; break;
        case Option::Align:
            if (const auto align = FindKeyword(kAlignments, text)) request.layout.align = *align;
            else return "--align takes left, center or right, not " + Quoted(text);
            given.needsTextHeight = option.name;
            break;
        case Option::Arc:
            if (value.decimal == 0) return "--arc takes a radius other than 0 (negative: read along the inside)";
            given.arcRadius = value.decimal; given.needsTextHeight = option.name;
            break;
        case Option::Vertical: given.request.layout.vertical = true; given.needsTextHeight = option.name; break;
        case Option::ArcAngle: given.request.layout.arcAngle = value.decimal; given.arcAngleGiven = true; break;
        case Option::BitAngle: request.strategy.bitAngle = value.decimal; given.needsVCarve = option.name; break;
        case Option::MaxDepth: request.strategy.maxDepth = value.decimal; given.needsVCarve = option.name; break;
        case Option::Hatch: request.strategy.hatch = value.decimal; given.needsFill = option.name; break;
        case Option::HatchAngle: request.strategy.hatchAngle = value.decimal; given.needsFill = option.name; break;
        case Option::Tolerance: given.heights.tolerance = text; given.needsTextHeight = option.name; break;
        case Option::Arcs: given.arcs = true; given.needsTextHeight = option.name; break;
        case Option::Border: given.border = value.decimal; given.needsTextHeight = option.name; break;
        case Option::BorderRadius: given.borderRadius = value.decimal; given.needsTextHeight = option.name; break;
        case Option::StepDown:
            request.strategy.stepDown = value.decimal;
            given.needsVCarve = option.name;
            given.needsTextHeight = option.name;
            break;
        case Option::TipWidth:
            request.strategy.tipWidth = value.decimal;
            given.needsVCarve = option.name;
            given.needsTextHeight = option.name;
            break;
        case Option::Inlay:
            if (text == "pocket") request.strategy.inlay = Inlay::Pocket;
            else if (text == "plug") request.strategy.inlay = Inlay::Plug;
            else return "--inlay takes pocket or plug, not " + Quoted(text);
            given.needsVCarve = option.name;
            given.needsTextHeight = option.name;
            break;
        case Option::InlayDepth: given.inlay.depth = value.decimal; break;
        case Option::GlueGap: given.inlay.glueGap = value.decimal; given.needsInlay = option.name; break;
        case Option::InlayFlat: given.inlay.flat = value.decimal; given.needsInlay = option.name; break;
        case Option::PlugStart: given.inlay.plugStart = value.decimal; given.needsInlay = option.name; break;
        case Option::ClearTool: request.strategy.clearTool = value.decimal; given.needsPlug = option.name; break;
    }
    // clang-format on
    return std::nullopt;
}

// What a laser takes and a spindle machine does not, and the other way round.
std::optional<std::string> LaserProblem(const GivenOptions& given) {
    const MachineProfile& machine = given.controller.machine;
    const ControllerWords& controller = given.controller;
    if (!machine.laser) {
        if (!given.power.empty())
            return "--power is a laser's: this machine has a spindle (use --spindle, or "
                   "--machine laser)";
        // A spindle's second pass at the same depth cuts the same groove again.
        if (!given.passes.empty())
            return "--passes is a laser's: a spindle machine would cut the same groove at the "
                   "same depth again (use --machine laser)";
        return std::nullopt;
    }
    if (controller.spindleSpeed > 0)
        return "--spindle makes no sense for a laser: its beam's power is --power";
    if (controller.laserPower > machine.maxPower)
        return "--power " + std::to_string(controller.laserPower) +
               " is above the laser's full power, " + std::to_string(machine.maxPower);
    if (given.request.strategy.strategy == Strategy::VCarve)
        return "a laser has no V-bit: --strategy vcarve cannot be cut with it; outline, "
               "centerline and fill can";
    return std::nullopt;
}

// The rules of a program made for a controller, in the order they are checked.
std::optional<std::string> ControllerProblem(const GivenOptions& given) {
    if (!given.needsFeed.empty() && !given.ForController())
        return std::string(given.needsFeed) + " needs --feed";
    if (given.machineFrom == "both")
        return "--machine and --machine-file cannot be used together: the file names its machine";
    if (auto problem = LaserProblem(given)) return problem;
    if (!given.spindleWait.empty() && given.controller.spindleSpeed == 0)
        return std::string(given.spindleWait) + " needs --spindle";
    if (!given.needsTextHeight.empty() && !given.heights.textHeight)
        return std::string(given.needsTextHeight) + " needs --text-height";
    if (given.heights.textHeight && !given.ForController()) return "--text-height needs --feed";
    if (given.heights.textHeight && given.scaleGiven)
        return "--text-height and --scale cannot be used together: the text height sets the "
               "scale";
    if (ScaleOfHeights(given.ForController(), given.heights.textHeight.has_value(),
                       given.controller.units) == HeightScale::InchesNeedTextHeight)
        return "inch programs need --text-height";
    if (given.ForController() && given.controller.units == ProgramUnits::Inches &&
        !given.controller.machine.takesInches)
        return "--machine " + given.controller.machine.name +
               " takes no inch programs (G20 only in builds with inch support): use --units mm";
    return std::nullopt;
}

// The rules of a batch: one program per row of a table, each in its own file.
std::optional<std::string> BatchProblem(const GivenOptions& given) {
    const EngraveRequest& request = given.request;
    if (!request.batchFile) {
        if (given.serialStartGiven) return "--serial-start needs --batch";
        if (given.sheetGrid) return "--sheet needs --batch";
        if (given.pitch) return "--pitch needs --sheet";
        return std::nullopt;
    }
    if (given.sheetGrid && !given.pitch) return "--sheet needs --pitch, the size of a cell";
    if (given.pitch && !given.sheetGrid) return "--pitch needs --sheet";
    if (given.sheetGrid && !request.workArea)
        return "--sheet needs --work-area: the whole sheet must fit the machine";
    if (!given.heights.textHeight)
        return "--batch needs --text-height: the plates are sized in program units";
    if (request.statsOnly) return "--stats writes no program: not with --batch";
    if (request.svgFile) return "--svg draws one program: not with --batch";
    if (given.sheetGrid) {
        if (!request.outputFile) return "--sheet needs -o, the file of the sheet";
        if (request.outputFile->find_first_of("{}") != std::string::npos)
            return "--sheet writes one file (and -2, -3, ... after its name for more sheets): "
                   "-o takes a file name without fields, not " +
                   Quoted(*request.outputFile);
        return std::nullopt;
    }
    if (!request.outputFile)
        return "--batch needs -o with a pattern naming each row's file, such as "
               "-o 'plate-{n:04}.gc'";
    return std::nullopt;
}

// The rules of a plug's end mill, whose program is written beside the V-bit's.
std::optional<std::string> ClearToolProblem(const GivenOptions& given) {
    const EngraveRequest& request = given.request;
    const double tool = request.strategy.clearTool;
    if (tool <= 0) return std::nullopt;
    if (request.batchFile) return "--clear-tool writes a second program: not with --batch";
    if (!request.outputFile || *request.outputFile == "-")
        return "--clear-tool needs -o naming a file: the end mill's program is written beside "
               "it, with .clear before its extension";
    if (tool > given.border)
        return "--clear-tool " + DecimalText(std::llround(tool * 1000)) +
               " is wider than the margin of --border " +
               DecimalText(std::llround(given.border * 1000)) +
               ": the end mill would not fit between the letters and the border";
    return std::nullopt;
}

// The rules of an inlay's two halves.
std::optional<std::string> InlayProblem(const GivenOptions& given) {
    const StrategySettings& strategy = given.request.strategy;
    if (strategy.inlay == Inlay::None) {
        if (given.inlay.depth) return "--inlay-depth needs --inlay";
        if (!given.needsInlay.empty()) return std::string(given.needsInlay) + " needs --inlay";
        if (!given.needsPlug.empty()) return std::string(given.needsPlug) + " needs --inlay plug";
        return std::nullopt;
    }
    if (strategy.maxDepth)
        return "--inlay and --max-depth cannot be used together: the inlay's depth is "
               "--inlay-depth";
    if (strategy.inlay == Inlay::Pocket) {
        if (!given.needsPlug.empty())
            return std::string(given.needsPlug) + " is the plug's: it needs --inlay plug";
        return std::nullopt;
    }
    if (given.border <= 0)
        return "--inlay plug needs --border: the border bounds the area carved around the "
               "letters";
    return ClearToolProblem(given);
}

// The rules of the output and of the strategy.
std::optional<std::string> OutputProblem(const GivenOptions& given) {
    const EngraveRequest& request = given.request;
    if (request.statsOnly && request.outputFile) return "--stats writes no program: leave out -o";
    if (request.workArea && request.layout.origin != JobOrigin::BottomLeft)
        return "--work-area measures from X0 Y0 at the bottom left: leave out --origin";
    if (given.arcAngleGiven && !given.arcRadius) return "--arc-angle needs --arc";
    if (given.arcRadius && request.layout.vertical)
        return "--arc and --vertical cannot be used together: a column cannot follow a circle";
    if (!given.needsVCarve.empty() && request.strategy.strategy != Strategy::VCarve)
        return std::string(given.needsVCarve) + " needs --strategy vcarve";
    if (!given.needsFill.empty() && request.strategy.strategy != Strategy::Fill)
        return std::string(given.needsFill) + " needs --strategy fill";
    if (request.strategy.strategy == Strategy::Fill) {
        if (request.strategy.hatch <= 0)
            return "--strategy fill needs --hatch, the spacing of its scan lines";
        if (!given.heights.textHeight)
            return "--strategy fill needs --text-height: the spacing is in program units";
    }
    if (given.borderRadius && given.border <= 0) return "--border-radius needs --border";
    if (given.borderRadius && *given.borderRadius > given.border)
        return "--border-radius " + DecimalText(std::llround(*given.borderRadius * 1000)) +
               " is more than the margin of --border " +
               DecimalText(std::llround(given.border * 1000)) +
               ": a rounder corner would come nearer the text than the margin";
    if (auto problem = InlayProblem(given)) return problem;
    return BatchProblem(given);
}

// Control characters would be engraved as the font's missing-glyph boxes.
bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::optional<char32_t> FirstControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (const auto c = DecodeCharacter(text, i); c && IsControlCharacter(*c)) return c;
    return std::nullopt;
}

std::string CodePoint(char32_t c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "U+";
    for (int shift = 12; shift >= 0; shift -= 4) name += digits[(c >> shift) & 0xF];
    return name;
}

// A real-size text may hold lines: a line feed, or a CR LF.
std::optional<char32_t> FirstControlCharacterBesidesLines(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const auto c = DecodeCharacter(text, i);
        if (!c || !IsControlCharacter(*c) || *c == U'\n') continue;
        if (*c == U'\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        return c;
    }
    return std::nullopt;
}

// A real-size program takes a text of lines up to this size, from TEXT or --text-file.
constexpr std::size_t kMaxTextBytes = 64 * 1024;
constexpr std::size_t kMaxTextFileLines = 1000;

std::optional<std::string> LinesProblem(const std::string& text, std::string_view from) {
    if (text.size() > kMaxTextBytes)
        return std::string(from) + " holds " + std::to_string(text.size()) +
               " bytes; at most 65536 (64 KiB) can be engraved";
    if (!CountCharacters(text)) return std::string(from) + " is not valid UTF-8";
    if (const auto c = FirstControlCharacterBesidesLines(text))
        return std::string(from) + " holds the control character " + CodePoint(*c) +
               ", which cannot be engraved";
    return std::nullopt;
}

// The text of --text-file: at most 64 KiB and 1000 lines of UTF-8; one line feed at its end
// ends the last line and starts no other.
std::optional<std::string> ReadTextFile(const std::string& path, std::string& text) {
    const std::string from = "--text-file " + path;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return from + ": cannot read it: " + std::strerror(errno);
    char buffer[8192];
    while (text.size() <= kMaxTextBytes) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return from + ": cannot read it";
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    if (auto problem = LinesProblem(text, from)) return problem;
    const std::size_t lines =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (lines > kMaxTextFileLines)
        return from + " holds " + std::to_string(lines) + " lines; at most 1000 can be engraved";
    return std::nullopt;
}

std::optional<std::string> TextProblem(GivenOptions& given) {
    std::optional<std::string>& text = given.text;
    if (given.textFile) {
        text.emplace();
        return ReadTextFile(*given.textFile, *text);
    }
    if (!text) return "missing TEXT to engrave (try --help)";
    // A template's length is judged on each row's text.
    if (given.request.batchFile) {
        if (!CountCharacters(*text)) return "TEXT is not valid UTF-8";
        return std::nullopt;
    }
    if (given.heights.textHeight) return LinesProblem(*text, "TEXT");
    // Text the shell handed over in another encoding would be engraved as replacement boxes.
    const std::optional<std::size_t> characters = CountCharacters(*text);
    if (!characters) return "TEXT is not valid UTF-8";
    if (*characters > kMaxTextCharacters)
        return "TEXT has " + std::to_string(*characters) + " characters; at most " +
               std::to_string(kMaxTextCharacters) + " can be engraved";
    if (const auto c = FirstControlCharacter(*text))
        return "TEXT holds the control character " + CodePoint(*c) + ", which cannot be engraved";
    return std::nullopt;
}

// Settles an inlay's depths in the request, their defaults in the program's units, or says why
// they cannot be cut: a plug that would start above its surface, or a border too narrow for
// the bit, which at the surface reaches the plug's start times its slope beyond its cut below.
std::optional<std::string> SettleInlay(GivenOptions& given) {
    StrategySettings& strategy = given.request.strategy;
    if (strategy.inlay == Inlay::None) return std::nullopt;
    const InlayDepths depths = SettleInlayDepths(given.inlay, given.controller.units);
    strategy.maxDepth = depths.depth;
    if (strategy.inlay == Inlay::Pocket) {
        strategy.floorRidge = PocketFloorRidge(depths);
        return std::nullopt;
    }
    if (depths.plugStart < 0)
        return "the plug would start " + DecimalText(std::llround(-depths.plugStart * 1000)) +
               " above its surface: --inlay-depth " +
               DecimalText(std::llround(depths.depth * 1000)) + " is less than the glue gap " +
               DecimalText(std::llround(depths.glueGap * 1000)) + " and the flat " +
               DecimalText(std::llround(depths.flat * 1000)) +
               " together (give --plug-start, or a smaller --glue-gap or --inlay-flat)";
    strategy.plugStart = depths.plugStart;
    const double reach = PlugReach(depths.plugStart, strategy.bitAngle);
    if (given.border <= reach + 1e-9)
        return "--border " + DecimalText(std::llround(given.border * 1000)) +
               " is too narrow for the plug: the V-bit reaches " +
               DecimalText(std::llround(std::ceil(reach * 1000))) +
               " beyond the letters at the surface; give a wider margin";
    return std::nullopt;
}

// The request the options make together, or the first rule between them that they break.
CommandLine CheckRequest(GivenOptions given) {
    EngraveRequest& request = given.request;
    if (given.ForController()) request.controller = given.controller;
    request.machine = ProfileLimits(given.controller.machine.kinematics);
    if (given.maxRate) request.machine.maxRate = *given.maxRate;
    if (given.acceleration) request.machine.acceleration = *given.acceleration;
    if (given.junctionDeviation) request.machine.junctionDeviation = *given.junctionDeviation;
    if (given.ForController())
        request.workArea = WorkAreaToCheck(request.workArea, given.controller.machine);
    if (auto problem = ControllerProblem(given)) return Refuse(std::move(*problem));
    if (auto problem = ReadHeights(given.heights, given.ForController(), given.controller.units,
                                   request.settings))
        return Refuse(std::move(*problem));
    if (auto problem = OutputProblem(given)) return Refuse(std::move(*problem));
    // The short order weighs its moves on the machine the time is reckoned on.
    request.settings.machine =
        CappedRapids(request.machine, request.rapidRate, given.controller.units);
    if (given.textFile && given.text) return Refuse("TEXT and --text-file cannot be used together");
    if (auto problem = TextProblem(given)) {
        CommandLine refused = Refuse(std::move(*problem));
        // The text file's own faults, as a font file's or a table's.
        if (given.textFile) refused.action = Action::RefuseInput;
        return refused;
    }
    if (const auto& size = request.settings.unitSize) {
        request.layout.letterSpacing = EmsOf(given.letterSpacing, *size);
        request.layout.wordSpacing = EmsOf(given.wordSpacing, *size);
        if (given.arcRadius) request.layout.arcRadius = EmsOf(*given.arcRadius, *size);
        // Any layout option lifts the pixel limit: the point cap and the work area bound the job.
        request.layout.pointLimit = given.needsTextHeight.empty();
        request.settings.unitSize->arcs = given.arcs;
        request.layout.borderMargin = EmsOf(given.border, *size);
        request.layout.borderRadius = EmsOf(given.borderRadius.value_or(0), *size);
    }
    if (auto problem = SettleInlay(given)) return Refuse(std::move(*problem));
    if (request.strategy.clearTool > 0) request.clearFile = ClearProgramFile(*request.outputFile);
    CommandLine line;
    // Under V-carve the depth is judged only where something is cut at it.
    const bool depthUsed =
        CutsAtEngravingDepth(request.strategy, *given.text, request.font, request.fontFile);
    const ProgramUnits units = given.controller.units;
    const HeightChecks checks = CheckHeights(request.settings, units, depthUsed);
    for (const HeightCheck& check : {checks.travel, checks.depth})
        if (check.Refuses()) return Refuse(HeightRuleText(check, units));
    // A controller runs the program as it is; the bare program is for a person to read first.
    if (const auto problem = TravelProblem(request.settings, depthUsed)) {
        if (request.controller)
            return Refuse(*problem + ": with --feed the rapid moves would run through the work");
        line.warnings.push_back("warning: " + *problem + ": the rapid moves run through the work");
    }
    if (checks.depth.fault == HeightFault::DepthCutsNothing)
        line.warnings.push_back("warning: " + HeightRuleText(checks.depth, units));
    if (given.sheetGrid) {
        request.sheet = SheetLayout{given.sheetGrid->first, given.sheetGrid->second, *given.pitch};
        if (std::string problem = SheetProblem(*request.sheet, *request.workArea); !problem.empty())
            return Refuse("--sheet: " + problem);
    }
    request.text = std::move(*given.text);
    request.font.Height = given.height
                              ? static_cast<int>(*given.height)
                              : HeightFromPoints(static_cast<int>(given.points), kPixelsPerInch);
    line.request = std::move(request);
    return line;
}

}  // namespace

std::string ClearProgramFile(const std::string& output) {
    const std::size_t slash = output.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = output.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= name) return output + ".clear";
    return output.substr(0, dot) + ".clear" + output.substr(dot);
}

std::string EngravedTextProblem(std::string_view text) {
    // A batch is real-size: each row's text is judged as a real-size TEXT, lines and all.
    return LinesProblem(std::string(text), "TEXT").value_or("");
}

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    const SplitLine split = SplitArguments(arguments);
    GivenOptions given;
    for (const Word& word : split.words) {
        if (!word.option) {
            if (auto problem = TakeText(word.text, given)) return Refuse(std::move(*problem));
            continue;
        }
        if (const auto answer = AnswerOf(word.option->option)) return Answer(*answer);
        const OptionValue value = ReadValue(*word.option, word.text);
        if (!value.problem.empty()) return Refuse(value.problem);
        if (auto problem = ApplyOption(*word.option, value, given))
            return Refuse(std::move(*problem));
    }
    if (!split.problem.empty()) return Refuse(split.problem);
    return CheckRequest(std::move(given));
}

}  // namespace scrivafresa::cli
