#include "command_line.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "engraving_program.h"
#include "generation/numbers.h"
#include "program_text.h"
#include "utf8_text.h"

namespace scrivafresa::cli {
namespace {

constexpr int kPixelsPerInch = 96;
constexpr std::int64_t kMaxPoints = 10000;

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
    MaxDepth
};

// What follows an option: nothing, any text, a whole number within [low, high], a rate, or a
// decimal number within [low, high] thousandths.
enum class Takes { Nothing, Text, WholeNumber, Rate, Decimal };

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
    {"--travel", Option::Travel, Takes::WholeNumber, kInt32Min, kInt32Max},
    {"--depth", Option::Depth, Takes::WholeNumber, kInt32Min, kInt32Max},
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
            case Option::Scale: request.scale = static_cast<int>(number); break;
            case Option::Travel: request.travelHeight = static_cast<std::int32_t>(number); break;
            case Option::Depth: request.engravingDepth = static_cast<std::int32_t>(number); break;
            case Option::Output: request.outputFile = value; break;
            case Option::Svg: request.svgFile = value; break;
            case Option::Feed: controller.feed = number; break;
            case Option::PlungeFeed: controller.plungeFeed = number; needsFeed = name; break;
            case Option::Spindle: controller.spindleSpeed = number; needsFeed = name; break;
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
            case Option::BitAngle: request.strategy.bitAngle = decimal; needsVCarve = name; break;
            case Option::MaxDepth: request.strategy.maxDepth = decimal; needsVCarve = name; break;
        }
        // clang-format on
    }

    if (!needsFeed.empty() && controller.feed == 0)
        return Refuse(std::string(needsFeed) + " needs --feed");
    if (controller.feed > 0) request.controller = controller;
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
    if (const auto problem = TravelProblem(request.travelHeight, request.engravingDepth)) {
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
  --travel N         travel height, a whole number (default 2)
  --depth N          engraving depth, a whole number (default -1)
  -o, --output FILE  write the program to FILE instead of standard output
  --svg FILE         also draw the toolpath as an SVG picture (travel blue, cuts red, Y up,
                     one program unit = one SVG unit), viewable in a browser
  -h, --help         show this text;  --version  show the version

For a controller that runs the program as it is (GRBL, LinuxCNC):
  --feed F           feed rate for cutting moves (a positive number, in program units per
                     minute); adds a header, a feed on every plunge and cut, and a program end
  --plunge-feed F    feed rate for the plunge (default: the cutting feed)
  --units mm|inch    the program's unit word ("G21" or "G20"; default mm)
  --spindle RPM      start the spindle clockwise at RPM before the first move, stop it at the end
  --rapid-rate R     rapid rate for the time estimate, in program units per minute
                     (default 1000 for mm, 40 for inch)
  The last four need --feed. Without --feed the program holds only the moves. With --feed,
  the cut and rapid lengths and the time at these rates are printed before the extents.
  With --feed, --travel must lie above the work surface (0) and above --depth.

  --order as-is|short  cut the figures in the order of the text (default), or reorder them
                     for short rapid moves (the same cuts, closed figures started anywhere
                     along them, open strokes cut either way)
  --stats            print the cut and rapid lengths (and the time, with --feed) and the
                     extents, and write no program (not with -o)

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
