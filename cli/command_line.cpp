#include "cli/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <tuple>

#include "generation/engraving_program.h"
#include "generation/numbers.h"
#include "generation/program_text.h"
#include "generation/utf8_text.h"

namespace scrivafresa::cli {
namespace {

constexpr int kPixelsPerInch = 96;
constexpr std::int64_t kMaxPoints = 10000;
// The dwell after the spindle starts: up to an hour, in thousandths of a second.
constexpr std::int64_t kMaxSpindleWait = 3'600'000;

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

// Thousandths as the shortest decimal text: 10000 -> "10", 1 -> "0.001".
std::string DecimalText(std::int64_t thousandths) {
    char room[32];
    std::string text(room, WriteThousandths(room, thousandths));
    return text;
}

std::string WholeNumberProblem(std::string_view option, std::string_view value, std::int64_t low,
                               std::int64_t high) {
    return std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not " + Quoted(value);
}

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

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
    TextHeight
};

// What follows an option: nothing, any text, a whole number within [low, high], a rate, a
// decimal number within [low, high] thousandths, or a time in seconds within [low, high]
// thousandths, zero included.
enum class Takes { Nothing, Text, WholeNumber, Rate, Decimal, Seconds };

struct OptionName {
    std::string_view name;
    Option option;
    Takes takes;
    std::int64_t low = 0;
    std::int64_t high = 0;
};

constexpr OptionName kOptions[] = {
    {"--font", Option::Font, Takes::Text},
    {"--font-file", Option::FontFile, Takes::Text},
    {"--size", Option::Size, Takes::WholeNumber, 1, kMaxPoints},
    {"--height", Option::Height, Takes::WholeNumber, kInt32Min, kInt32Max},
    {"--bold", Option::Bold, Takes::Nothing},
    {"--italic", Option::Italic, Takes::Nothing},
    {"--underline", Option::Underline, Takes::Nothing},
    {"--strikeout", Option::StrikeOut, Takes::Nothing},
    {"--scale", Option::Scale, Takes::WholeNumber, kMinScale, kMaxScale},
    {"--travel", Option::Travel, Takes::Text},
    {"--depth", Option::Depth, Takes::Text},
    {"--output", Option::Output, Takes::Text},
    {"-o", Option::Output, Takes::Text},
    {"--svg", Option::Svg, Takes::Text},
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
    {"--bit-angle", Option::BitAngle, Takes::Decimal, 10'000, 170'000},
    {"--max-depth", Option::MaxDepth, Takes::Decimal, 1, kMaxRateThousandths},
    {"--spindle-wait", Option::SpindleWait, Takes::Seconds, 0, kMaxSpindleWait},
    {"--work-area", Option::WorkAreaSize, Takes::Text},
    {"--text-height", Option::TextHeight, Takes::Text},
};

const OptionName* FindOption(std::string_view name) {
    for (const OptionName& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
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

// Why a travel height lets the rapid moves run along or inside the work, or nothing.
std::optional<std::string> TravelProblem(std::int32_t travel, std::int32_t depth) {
    const std::string height = "--travel " + std::to_string(travel);
    if (travel <= 0) return height + " is not above the work surface (Z 0)";
    if (travel <= depth) return height + " is not above --depth " + std::to_string(depth);
    return std::nullopt;
}

std::string StepsText(std::int64_t steps, int decimals) {
    char room[32];
    std::string text(room, WriteFixed(room, steps, decimals));
    while (text.find('.') != std::string::npos && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The same for heights in the steps of a unit size.
std::optional<std::string> TravelProblem(const UnitSize& size) {
    const std::string height = "--travel " + StepsText(size.travelHeight, size.decimals);
    if (size.travelHeight <= 0) return height + " is not above the work surface (Z 0)";
    if (size.travelHeight <= size.engravingDepth)
        return height + " is not above --depth " + StepsText(size.engravingDepth, size.decimals);
    return std::nullopt;
}

struct WholeHeight {
    std::optional<std::int32_t> value;
    std::string problem;
};

// A height of a program sized by the pixel scale: a whole number.
WholeHeight ReadWholeHeight(std::string_view option, std::string_view text, bool controller) {
    if (const auto read = ReadStrictWhole(text, kInt32Min, kInt32Max))
        return {static_cast<std::int32_t>(*read), {}};
    if (controller && ReadFixed(text, 4, -kMaxRateThousandths, kMaxRateThousandths))
        return {std::nullopt, std::string(option) + " " + std::string(text) +
                                  ": a height with decimals needs --text-height"};
    return {std::nullopt, WholeNumberProblem(option, text, kInt32Min, kInt32Max)};
}

// The largest text height and heights, in program units.
constexpr std::int64_t kMaxUnits = 10'000;

// The unit size of --text-height with the heights read at the units' decimals, or why not.
std::optional<std::string> ReadUnitSize(std::string_view textHeight,
                                        const std::optional<std::string>& travel,
                                        const std::optional<std::string>& depth, ProgramUnits units,
                                        std::optional<UnitSize>& size) {
    UnitSize read;
    const bool inches = units == ProgramUnits::Inches;
    read.decimals = inches ? 4 : 3;
    const std::int64_t unit = StepsPerUnit(read.decimals);
    const std::string decimalsText = inches ? "four decimals in inches" : "three decimals in mm";
    // Defaults: 2 mm up and 1 mm down, or a tenth and a hundredth of an inch.
    read.travelHeight = inches ? unit / 10 : 2 * unit;
    read.engravingDepth = inches ? -unit / 100 : -unit;
    const auto height = ReadFixed(textHeight, read.decimals, 1, kMaxUnits * unit);
    if (!height)
        return "--text-height needs a number above 0 up to " + std::to_string(kMaxUnits) +
               " with at most " + decimalsText + ", not " + Quoted(textHeight);
    read.emHeight = *height;
    for (auto [option, text, value] : {std::tuple{"--travel", &travel, &read.travelHeight},
                                       std::tuple{"--depth", &depth, &read.engravingDepth}}) {
        if (!*text) continue;
        const auto steps = ReadFixed(**text, read.decimals, -kMaxUnits * unit, kMaxUnits * unit);
        if (!steps)
            return std::string(option) + " needs a number from -" + std::to_string(kMaxUnits) +
                   " to " + std::to_string(kMaxUnits) + " with at most " + decimalsText + ", not " +
                   Quoted(**text);
        *value = *steps;
    }
    // A cut as deep as the letters are tall leaves no letters.
    if (std::abs(read.engravingDepth) >= read.emHeight)
        return "--depth " + StepsText(read.engravingDepth, read.decimals) +
               " reaches the text height " + StepsText(read.emHeight, read.decimals);
    size = read;
    return std::nullopt;
}

CommandLine Refuse(std::string problem) {
    CommandLine line;
    line.action = Action::RefuseUsage;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    EngraveRequest& request = line.request;
    std::optional<std::string> text;
    std::int64_t points = 36;
    std::optional<std::int64_t> height;
    bool onlyText = false;
    ControllerWords controller;
    std::string_view needsFeed;    // an option that only makes sense with --feed
    std::string_view needsVCarve;  // an option that only makes sense with --strategy vcarve
    std::string_view spindleWait;  // --spindle-wait, which only makes sense with --spindle
    bool scaleGiven = false;
    // Read once the units are known: their decimals depend on them.
    std::optional<std::string> travelText, depthText, textHeightText;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyText || argument.size() < 2 || argument[0] != '-') {
            if (text)
                return Refuse("more than one TEXT given: " + Quoted(*text) + " and " +
                              Quoted(argument) + " (quote a text that holds spaces)");
            text = argument;
            continue;
        }
        if (argument == "--") {
            onlyText = true;
            continue;
        }

        std::string_view name = argument;
        std::optional<std::string> attached;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string_view::npos) {
            attached = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionName* option = FindOption(name);
        if (!option) return Refuse("unknown option " + std::string(name));
        std::string value;
        if (option->takes == Takes::Nothing) {
            if (attached) return Refuse("option " + std::string(name) + " takes no value");
        } else if (attached) {
            value = *attached;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return Refuse("option " + std::string(name) + " needs a value");
        }
        // An empty file name would only fail later, with a message further from its cause.
        if (value.empty() && option->option == Option::FontFile)
            return Refuse("no font file given: --font-file needs the path of a font file");
        if (value.empty() && (option->option == Option::Output || option->option == Option::Svg))
            return Refuse("no file given: " + std::string(name) + " needs a file name");
        std::int64_t number = 0;
        if (option->takes == Takes::WholeNumber) {
            const auto read = ReadStrictWhole(value, option->low, option->high);
            if (!read) return Refuse(WholeNumberProblem(name, value, option->low, option->high));
            number = *read;
        } else if (option->takes == Takes::Rate) {
            const auto read = ReadRate(value);
            if (!read)
                return Refuse(std::string(name) +
                              " needs a positive number up to 1000000 with at most three "
                              "decimals, not " +
                              Quoted(value));
            number = *read;
        }
        if (option->takes == Takes::Seconds) {
            const auto read = ReadThousandths(value);
            if (!read || *read < option->low || *read > option->high)
                return Refuse(std::string(name) + " needs a number of seconds from " +
                              DecimalText(option->low) + " to " + DecimalText(option->high) +
                              " with at most three decimals, not " + Quoted(value));
            number = *read;
        }
        double decimal = 0;
        if (option->takes == Takes::Decimal) {
            const auto read = ReadDecimal(value, option->low, option->high);
            if (!read)
                return Refuse(std::string(name) + " needs a number from " +
                              DecimalText(option->low) + " to " + DecimalText(option->high) +
                              " with at most three decimals, not " + Quoted(value));
            decimal = *read;
        }

        // clang-format off
        switch (option->option) {
            case Option::Help: line.action = Action::ShowHelp; return line;
            case Option::Version: line.action = Action::ShowVersion; return line;
            case Option::ListFonts: line.action = Action::ListFonts; return line;
            case Option::Font: request.font.Name = value; break;
            case Option::FontFile: request.fontFile = value; break;
            case Option::Size: points = number; break;
            case Option::Height: height = number; break;
            case Option::Bold: request.font.Style.bold = true; break;
            case Option::Italic: request.font.Style.italic = true; break;
            case Option::Underline: request.font.Style.underline = true; break;
            case Option::StrikeOut: request.font.Style.strikeOut = true; break;
            case Option::Scale: request.scale = static_cast<int>(number); scaleGiven = true; break;
            case Option::Travel: travelText = value; break;
            case Option::Depth: depthText = value; break;
            case Option::TextHeight: textHeightText = value; break;
            case Option::Output: request.outputFile = value; break;
            case Option::Svg: request.svgFile = value; break;
            case Option::Feed: controller.feed = number; break;
            case Option::PlungeFeed: controller.plungeFeed = number; needsFeed = name; break;
            case Option::Spindle: controller.spindleSpeed = number; needsFeed = name; break;
            case Option::SpindleWait: controller.spindleWait = number; spindleWait = name; break;
            case Option::Stats: request.statsOnly = true; break;
            case Option::RapidRate: request.rapidRate = number; needsFeed = name; break;
            case Option::Order:
                if (value == "as-is") request.order = PathOrder::AsIs;
                else if (value == "short") request.order = PathOrder::Short;
                else return Refuse("--order takes as-is or short, not " + Quoted(value));
                break;
            case Option::Units:
                if (value == "mm") controller.units = ProgramUnits::Millimetres;
                else if (value == "inch") controller.units = ProgramUnits::Inches;
                else return Refuse("--units takes mm or inch, not " + Quoted(value));
                needsFeed = name;
                break;
            case Option::Strategy:
                if (value == "outline") request.strategy.strategy = Strategy::Outline;
                else if (value == "centerline") request.strategy.strategy = Strategy::Centerline;
                else if (value == "vcarve") request.strategy.strategy = Strategy::VCarve;
                else return Refuse("--strategy takes outline, centerline or vcarve, not " + Quoted(value));
                break;
            case Option::WorkAreaSize:
                request.workArea = ReadWorkArea(value);
                if (!request.workArea)
                    return Refuse("--work-area needs a width and a height above 0 such as "
                                  "200x150 (at most four decimals each), not " + Quoted(value));
                break;
            case Option::BitAngle: request.strategy.bitAngle = decimal; needsVCarve = name; break;
            case Option::MaxDepth: request.strategy.maxDepth = decimal; needsVCarve = name; break;
        }
        // clang-format on
    }

    if (!needsFeed.empty() && controller.feed == 0)
        return Refuse(std::string(needsFeed) + " needs --feed");
    if (!spindleWait.empty() && controller.spindleSpeed == 0)
        return Refuse(std::string(spindleWait) + " needs --spindle");
    if (controller.feed > 0) request.controller = controller;
    if (textHeightText && !request.controller) return Refuse("--text-height needs --feed");
    if (textHeightText && scaleGiven)
        return Refuse(
            "--text-height and --scale cannot be used together: the text height sets "
            "the scale");
    if (request.controller && request.controller->units == ProgramUnits::Inches && !textHeightText)
        return Refuse("inch programs need --text-height");
    if (textHeightText) {
        if (auto problem = ReadUnitSize(*textHeightText, travelText, depthText,
                                        request.controller->units, request.unitSize))
            return Refuse(*problem);
    } else {
        if (travelText) {
            const auto read =
                ReadWholeHeight("--travel", *travelText, request.controller.has_value());
            if (!read.value) return Refuse(read.problem);
            request.travelHeight = *read.value;
        }
        if (depthText) {
            const auto read =
                ReadWholeHeight("--depth", *depthText, request.controller.has_value());
            if (!read.value) return Refuse(read.problem);
            request.engravingDepth = *read.value;
        }
    }
    if (request.statsOnly && request.outputFile)
        return Refuse("--stats writes no program: leave out -o");
    if (!needsVCarve.empty() && request.strategy.strategy != Strategy::VCarve)
        return Refuse(std::string(needsVCarve) + " needs --strategy vcarve");
    if (!text) return Refuse("missing TEXT to engrave (try --help)");
    // Text the shell handed over in another encoding would be engraved as replacement boxes.
    const std::optional<std::size_t> characters = CountCharacters(*text);
    if (!characters) return Refuse("TEXT is not valid UTF-8");
    if (*characters > kMaxTextCharacters)
        return Refuse("TEXT has " + std::to_string(*characters) + " characters; at most " +
                      std::to_string(kMaxTextCharacters) + " can be engraved");
    if (const auto c = FirstControlCharacter(*text))
        return Refuse("TEXT holds the control character " + CodePoint(*c) +
                      ", which cannot be engraved");
    // A controller runs the program as it is; the bare program is for a person to read first.
    if (const auto problem = request.unitSize
                                 ? TravelProblem(*request.unitSize)
                                 : TravelProblem(request.travelHeight, request.engravingDepth)) {
        if (request.controller)
            return Refuse(*problem + ": with --feed the rapid moves would run through the work");
        line.warnings.push_back("warning: " + *problem + ": the rapid moves run through the work");
    }
    request.text = std::move(*text);
    request.font.Height = height ? static_cast<int>(*height)
                                 : HeightFromPoints(static_cast<int>(points), kPixelsPerInch);
    return line;
}

std::string UsageText() {
    return R"(Usage: scrivafresa-cli [options] TEXT
Turns TEXT into a G-code engraving program (lines end in CR LF) and prints its extents.

  --font NAME        font face, matched as the window does (default "Verdana")
  --font-file PATH   use this font file instead of matching a face (a .jhf file is a
                     stroke font)
  --list-fonts       list the stroke faces that --font takes, one a line
  --size POINTS      size in points at 96 pixels per inch (default 36, an em height of 48 px)
  --height PIXELS    font height in pixels as the window's font holds it (negative: em height;
                     positive: cell height); overrides --size
  --bold --italic --underline --strikeout
  --scale N          1 to 500 (default 100)
  --travel N         travel height, a whole number (default 2; decimals with --text-height)
  --depth N          engraving depth, a whole number (default -1; decimals with --text-height)
  -o, --output FILE  write the program to FILE instead of standard output
  --svg FILE         also draw the toolpath as an SVG picture (travel blue, cuts red, Y up,
                     one program unit = one SVG unit), viewable in a browser
  -h, --help         show this text;  --version  show the version

For a controller that runs the program as it is (GRBL, LinuxCNC):
  --feed F           feed rate for cutting moves (a positive number, in program units per
                     minute); adds a header, a feed on every plunge and cut, and a program end
  --plunge-feed F    feed rate for the plunge (default: the cutting feed)
  --units mm|inch    the program's unit word ("G21" or "G20"; default mm); inch programs
                     need --text-height
  --text-height H    make the em of the text H program units tall (not with --scale); the
                     letters come from the outline at sub-pixel precision, and X, Y and Z are
                     written with three decimals in mm, four in inch; --travel and --depth
                     then take as many decimals (defaults 2 and -1 in mm, 0.1 and -0.01 in
                     inch), and a --depth as deep as the text is tall is refused
  --spindle RPM      start the spindle clockwise at RPM before the first move, stop it at the end
  --spindle-wait S   seconds to wait after starting the spindle, before the first plunge
                     (default 2; 0 writes no wait); needs --spindle
  --rapid-rate R     rapid rate for the time estimate, in program units per minute
                     (default 1000 for mm, 40 for inch)
  These need --feed. Without --feed the program holds only the moves. With --feed,
  the cut and rapid lengths and the time at these rates are printed before the extents.
  With --feed, --travel must lie above the work surface (0) and above --depth.

  --work-area WxH    refuse (exit 2) a program with any point outside 0 <= X <= W,
                     0 <= Y <= H, in program units (such as 200x150 or 7.5x5.25)

  --order as-is|short  cut the figures in the order of the text (default), or reorder them
                     for short rapid moves (the same cuts, closed figures started anywhere
                     along them, open strokes cut either way)
  --stats            print the cut and rapid lengths (and the time, with --feed), the job's
                     width and height from X0 Y0 and the extents, and write no program
                     (not with -o)

How the tool follows the letters (every strategy writes in the same frame, so switching
never moves the engraving on the work):
  --strategy S       outline (default): around each letter's outline at the --depth;
                     centerline: along each letter's centre line at the --depth;
                     vcarve: a V-bit along the centre line, as deep as the letter is wide,
                     so its flanks cut the letter's true shape (--depth plays no part)
  --bit-angle DEG    the V-bit's included angle, 10 to 170 (default 90); vcarve only
  --max-depth D      the deepest V-carve cut, in program units (no cap by default); wider
                     parts are cleared flat at D
  A path that reaches 5000 pixels in x or y is left out whole; standard error counts the
  characters that lost paths.

An empty TEXT gives an empty program (with --feed: the header and the program end, no move).
TEXT may not hold control characters. Put "--" before a TEXT that starts with "-".
Exit status: 0 done, 1 font or file problem, 2 usage error.
)";
}

}  // namespace scrivafresa::cli
