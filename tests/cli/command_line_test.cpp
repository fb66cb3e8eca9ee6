// How the command line reads its arguments into a request, an answer or a refusal, without
// running it: the process tests show what the programs then hold.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace scrivafresa::cli {
namespace {

// Every field of a request, one a line, so that a difference shows by name.
std::string Describe(const EngraveRequest& r) {
    // Describe renders a request as text so that EXPECT_EQ on two strings prints both renderings
    // whole on a mismatch, and the differing field shows by its label instead of as one failed
    // comparison of two structs.
    std::ostringstream out;
    // The generic lambda serves any field that tests true when set and dereferences to its value;
    // an unset one prints "none", so a set field and an unset one never render alike.
    const auto optional = [](const auto& value) {
        std::ostringstream text;
        if (value)
            text << *value;
        else
            text << "none";
        return text.str();
    };
    // Booleans go out without std::boolalpha and print as 1 or 0; this is enough, because both
    // sides of each comparison are rendered by this same function.
    out << "text: \"" << r.text << "\"\n"
        << "font: \"" << r.font.Name << "\" height " << r.font.Height << " bold "
        << r.font.Style.bold << " italic " << r.font.Style.italic << " underline "
        << r.font.Style.underline << " strikeout " << r.font.Style.strikeOut << "\n"
        << "font file: " << optional(r.fontFile) << "\n"
        << "scale " << r.settings.scale << " travel " << r.settings.travelHeight << " depth "
        << r.settings.engravingDepth << "\n";
    // The unit size block is printed only when present, so a request that gains or loses one
    // differs from the expected one by a whole line and not just by a value.
    if (const auto& size = r.settings.unitSize)
        out << "unit size: decimals " << size->decimals << " em " << size->emHeight << " travel "
            << size->travelHeight << " depth " << size->engravingDepth << "\n";
    out << "output: " << optional(r.outputFile) << " svg: " << optional(r.svgFile) << "\n";
    // The controller block is likewise printed only when present; its units print as 1 for inches
    // and 0 otherwise, so mm and any other value print the same.
    if (const auto& c = r.controller)
        out << "controller: feed " << c->feed << " plunge " << c->plungeFeed << " inch "
            << (c->units == ProgramUnits::Inches) << " spindle " << c->spindleSpeed << " wait "
            << c->spindleWait << "\n";
    // The strategy is cast to int before printing, so a wrong strategy shows as a number, and the
    // order shows as 1 only for Short.
    out << "order short " << (r.order == PathOrder::Short) << " stats " << r.statsOnly
        << " rapid rate " << r.rapidRate << "\n"
        << "strategy " << static_cast<int>(r.strategy.strategy) << " bit angle "
        << r.strategy.bitAngle << " max depth " << optional(r.strategy.maxDepth) << "\n";
    // The work area line appears only when one was given, so a request without --work-area must
    // not gain one.
    if (r.workArea) out << "work area " << r.workArea->width << " x " << r.workArea->height << "\n";
    return out.str();
}

// What a bare "x" gives: the defaults, with the font's height from 36 points.
EngraveRequest PlainRequest() {
    // Starting from a default-constructed request means that every field a case leaves alone must
    // equal the default that ReadCommandLine also produces.
    EngraveRequest request;
    request.text = "x";
    // The size_in_points case maps 12 points to -16, a factor of four thirds with the sign made
    // negative; 36 points by that rule give -48, so a case without --size or --height must still
    // expect this height.
    request.font.Height = -48;
    return request;
}

// Builds controller words with only the feed set and every other word at its default; the feed is
// in thousandths, so --feed 300 is expected as Feed(300'000) and --feed 12.5 as Feed(12'500).
ControllerWords Feed(std::int64_t thousandths) {
    ControllerWords controller;
    controller.feed = thousandths;
    return controller;
}

// One command line that must be read as an engraving: its arguments, the edit that turns
// PlainRequest into the expected request, and the warnings expected.
struct AcceptedCase {
    std::string name;
    std::vector<std::string> arguments;
    std::function<void(EngraveRequest&)> change;  // from the plain request to the one expected
    // Empty by default, so a case that lists no warnings demands that none are given; the vectors
    // are compared whole, so the order of the warnings is tested too.
    std::vector<std::string> warnings = {};
};

// Google Test calls this overload to print the parameter in its messages; printing only the name
// keeps the std::function member from being dumped as raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

// Each INSTANTIATE_TEST_SUITE_P for Accepted below adds its cases to this one parameterised test.
class Accepted : public ::testing::TestWithParam<AcceptedCase> {};

// Each case is read, rebuilt from PlainRequest, and compared field by field and warning by
// warning.
TEST_P(Accepted, GivesTheRequest) {
    const CommandLine line = ReadCommandLine(GetParam().arguments);
    // ASSERT stops the test when the line is not read as an engraving and streams the problem, so
    // the refusal is shown instead of a comparison of two unrelated requests.
    ASSERT_EQ(line.action, Action::Engrave) << line.problem;
    EngraveRequest expected = PlainRequest();
    // The change edits the expected request in place, so a case names only the fields that differ
    // from the plain request.
    GetParam().change(expected);
    EXPECT_EQ(Describe(line.request), Describe(expected));
    // Warnings are checked even when the request matches, so a case that should be silent fails if
    // a warning appears.
    EXPECT_EQ(line.warnings, GetParam().warnings);
}

// Gives each instantiated test the case's own name; Google Test accepts only names of letters,
// digits and underscores, unique within one instantiation, hence the underscored names below.
const auto kCaseName = [](const auto& info) { return info.param.name; };

// Cases on how arguments are split into options, values and the one text.
INSTANTIATE_TEST_SUITE_P(
    Splitting, Accepted,
    ::testing::Values(
        AcceptedCase{"text_alone", {"x"}, [](EngraveRequest&) {}},
        AcceptedCase{"text_before_the_options",
                     {"x", "--bold"},
                     [](EngraveRequest& r) { r.font.Style.bold = true; }},
        AcceptedCase{"empty_text", {""}, [](EngraveRequest& r) { r.text = ""; }},
        AcceptedCase{"dash_alone_is_a_text", {"-"}, [](EngraveRequest& r) { r.text = "-"; }},
        AcceptedCase{"all_after_double_dash_is_text",
                     {"--bold", "--", "--italic"},
                     [](EngraveRequest& r) {
                         // Bold is set because --bold comes before --; the --italic after it is
                         // taken as the text, so italic stays false.
                         r.font.Style.bold = true;
                         // The text is the literal string after the double dash, dashes included.
                         r.text = "--italic";
                     }},
        AcceptedCase{"double_dash_hides_an_answer",
                     {"--", "--help"},
                     [](EngraveRequest& r) { r.text = "--help"; }},
        AcceptedCase{"attached_values",
                     {"--output=out.gc", "--svg=out.svg", "--scale=250", "x"},
                     [](EngraveRequest& r) {
                         // In the attached form the value is what follows the equals sign, so
                         // out.gc, out.svg and 250 land as if given as separate arguments.
                         r.outputFile = "out.gc";
                         r.svgFile = "out.svg";
                         // The scale is kept as the whole number given, 250, with no scaling to
                         // thousandths.
                         r.settings.scale = 250;
                     }},
        AcceptedCase{"attached_value_holding_equals",
                     {"--font=a=b", "x"},
                     [](EngraveRequest& r) { r.font.Name = "a=b"; }},
        AcceptedCase{"attached_empty_font_name",
                     {"--font=", "x"},
                     [](EngraveRequest& r) { r.font.Name = ""; }},
        AcceptedCase{"short_output",
                     {"-o", "out.gc", "x"},
                     [](EngraveRequest& r) { r.outputFile = "out.gc"; }},
        AcceptedCase{"next_argument_is_the_value_whatever_it_looks_like",
                     {"--font", "--bold", "-o", "--", "x"},
                     [](EngraveRequest& r) {
                         // A value-taking option consumes the next argument unread, so --bold
                         // becomes the font name and -- becomes the output file; only x is left as
                         // the text, and bold stays off.
                         r.font.Name = "--bold";
                         // The output file is "--" because -o took it as its value before it could
                         // end the options.
                         r.outputFile = "--";
                     }},
        AcceptedCase{"the_last_of_one_option_counts",
                     {"--scale", "50", "--font", "A", "--scale", "60", "--font", "B", "x"},
                     [](EngraveRequest& r) {
                         // A repeated option neither accumulates nor is refused: each later value
                         // overwrites the earlier, so 60 and B win over 50 and A.
                         r.settings.scale = 60;
                         r.font.Name = "B";
                     }}),
    kCaseName);

// Cases for the single options, each given alone or with the ones it needs.
INSTANTIATE_TEST_SUITE_P(
    Options, Accepted,
    ::testing::Values(
        AcceptedCase{"size_in_points",
                     {"--size", "12", "x"},
                     [](EngraveRequest& r) { r.font.Height = -16; }},
        AcceptedCase{"height_overrides_size_in_either_order",
                     {"--height", "-20", "--size", "12", "x"},
                     [](EngraveRequest& r) { r.font.Height = -20; }},
        AcceptedCase{
            "face_and_styles",
            {"--font", "DejaVu Serif", "--bold", "--italic", "--underline", "--strikeout", "x"},
            [](EngraveRequest& r) {
                // A face name holding a space arrives as one argument; the four style flags are
                // set independently of one another.
                r.font.Name = "DejaVu Serif";
                r.font.Style.bold = r.font.Style.italic = true;
                r.font.Style.underline = r.font.Style.strikeOut = true;
            }},
        AcceptedCase{"font_file",
                     {"--font-file", "faces/a.ttf", "x"},
                     [](EngraveRequest& r) { r.fontFile = "faces/a.ttf"; }},
        AcceptedCase{"scale_and_whole_heights",
                     {"--scale", "500", "--travel", "5", "--depth", "-3", "x"},
                     [](EngraveRequest& r) {
                         // Without --text-height the travel and depth are whole numbers stored as
                         // given in the settings, not scaled to thousandths, and no unit size is
                         // made.
                         r.settings.scale = 500;
                         r.settings.travelHeight = 5;
                         r.settings.engravingDepth = -3;
                     }},
        AcceptedCase{"short_order_and_stats",
                     {"--order", "short", "--stats", "x"},
                     [](EngraveRequest& r) {
                         // Short order and stats-only are independent flags and are set together
                         // without conflict, since no output file is given.
                         r.order = PathOrder::Short;
                         r.statsOnly = true;
                     }},
        AcceptedCase{"work_area_in_ten_thousandths",
                     {"--work-area", "7.5x5.25", "x"},
                     [](EngraveRequest& r) {
                         // 7.5 and 5.25 are scaled by 10'000 to 75'000 and 52'500; the refusal
                         // text for --work-area allows at most four decimals each.
                         r.workArea = WorkArea{75'000, 52'500};
                     }},
        AcceptedCase{"centerline",
                     {"--strategy", "centerline", "x"},
                     [](EngraveRequest& r) { r.strategy.strategy = Strategy::Centerline; }},
        AcceptedCase{"vcarve_options_before_the_strategy",
                     {"--bit-angle", "60.5", "--max-depth", "0.25", "--strategy", "vcarve", "x"},
                     [](EngraveRequest& r) {
                         // --bit-angle and --max-depth given before --strategy are still accepted,
                         // so their rule that they need vcarve is checked only after all arguments
                         // are read.
                         r.strategy.strategy = Strategy::VCarve;
                         r.strategy.bitAngle = 60.5;
                         r.strategy.maxDepth = 0.25;
                     }}),
    kCaseName);

// Rates and times are in thousandths; heights with --text-height in steps of the units.
INSTANTIATE_TEST_SUITE_P(
    Controller, Accepted,
    ::testing::Values(AcceptedCase{"feed_alone",
                                   {"--feed", "300", "x"},
                                   [](EngraveRequest& r) { r.controller = Feed(300'000); }},
                      AcceptedCase{
                          "every_controller_word",
                          {"--feed", "12.5", "--plunge-feed", "5", "--units", "mm", "--spindle",
                           "9000", "--spindle-wait", "0", "--rapid-rate", "2000.001", "x"},
                          [](EngraveRequest& r) {
                              // Rates are in thousandths: 12.5 becomes 12'500, --plunge-feed 5
                              // becomes 5'000 and --spindle 9000 becomes 9'000'000.
                              r.controller = Feed(12'500);
                              r.controller->plungeFeed = 5'000;
                              r.controller->spindleSpeed = 9'000'000;
                              // --spindle-wait 0 is accepted and kept as 0; --units mm changes
                              // nothing, so mm is the default units.
                              r.controller->spindleWait = 0;
                              // The rapid rate lives on the request, not in the controller words;
                              // 2000.001 becomes 2'000'001, the third decimal kept exactly.
                              r.rapidRate = 2'000'001;
                          }},
                      AcceptedCase{"text_height_in_mm_with_the_default_heights",
                                   {"--feed", "300", "--text-height", "10", "x"},
                                   [](EngraveRequest& r) {
                                       // --feed is given because --text-height is refused without
                                       // it, as the Rules cases show.
                                       r.controller = Feed(300'000);
                                       // UnitSize holds decimals, em height, travel and depth in
                                       // that order; mm uses 3 decimals, so 10 mm becomes 10'000,
                                       // and the default travel and depth come out as 2'000 and
                                       // -1'000, that is 2 and -1 mm.
                                       r.settings.unitSize = UnitSize{3, 10'000, 2'000, -1'000};
                                   }},
                      AcceptedCase{"text_height_in_inch_with_the_default_heights",
                                   {"--feed", "300", "--units", "inch", "--text-height", "1", "x"},
                                   [](EngraveRequest& r) {
                                       // The inch case needs --text-height as well, since inch
                                       // programs without it are refused.
                                       r.controller = Feed(300'000);
                                       r.controller->units = ProgramUnits::Inches;
                                       // Inches use 4 decimals, so 1 in becomes 10'000; the
                                       // default heights become 1'000 and -100, that is 0.1 and
                                       // -0.01 in, not the mm numbers rescaled.
                                       r.settings.unitSize = UnitSize{4, 10'000, 1'000, -100};
                                   }},
                      AcceptedCase{"heights_read_after_the_units",
                                   {"--travel", "0.25", "--depth", "-0.0005", "--text-height",
                                    "0.5", "--feed", "300", "--units", "inch", "x"},
                                   [](EngraveRequest& r) {
                                       // The travel, depth and text height come before --units
                                       // inch yet are scaled at four decimals, so heights are
                                       // converted only after every argument is read.
                                       r.controller = Feed(300'000);
                                       r.controller->units = ProgramUnits::Inches;
                                       // 0.5 in gives 5'000, 0.25 gives 2'500 and -0.0005 gives
                                       // -5; the four-decimal depth fits only because the units
                                       // are inches.
                                       r.settings.unitSize = UnitSize{4, 5'000, 2'500, -5};
                                   }},
                      AcceptedCase{"travel_one_step_above_the_surface_and_the_depth",
                                   {"--feed", "300", "--text-height", "10", "--travel", "0.001",
                                    "--depth", "0", "x"},
                                   [](EngraveRequest& r) {
                                       // Travel and depth are given after the text height here,
                                       // which also works.
                                       r.controller = Feed(300'000);
                                       // Travel 0.001 becomes one step, 1, and depth 0 stays 0;
                                       // the travel is still above the depth, so only the depth
                                       // warning is expected.
                                       r.settings.unitSize = UnitSize{3, 10'000, 1, 0};
                                   },
                                   {"warning: --depth 0 is not below the work surface (Z 0): it "
                                    "cuts nothing"}}),
    kCaseName);

// With a text height a depth may reach a quarter of it and the travel height 100 mm (4 in); a
// depth that cuts nothing is only a warning, given where the depth is used. Under V-carve it is
// used only by the strokes of a stroke face.
INSTANTIATE_TEST_SUITE_P(
    HeightRules, Accepted,
    ::testing::Values(
        AcceptedCase{
            "depth_a_quarter_of_the_text_height",
            {"--feed", "300", "--text-height", "10", "--travel", "100", "--depth", "-2.5", "x"},
            [](EngraveRequest& r) {
                // Both at their limits: depth -2.5 is exactly a quarter of 10 and becomes -2'500,
                // travel 100 becomes 100'000, and both pass without a warning.
                r.controller = Feed(300'000);
                r.settings.unitSize = UnitSize{3, 10'000, 100'000, -2'500};
            }},
        AcceptedCase{
            "travel_of_4_in",
            {"--feed", "300", "--units", "inch", "--text-height", "1", "--travel", "4", "x"},
            [](EngraveRequest& r) {
                // 4 in is the inch limit for the travel height; Heights shows 4.0001 refused.
                r.controller = Feed(300'000);
                r.controller->units = ProgramUnits::Inches;
                // At four decimals 4 in becomes 40'000, while the default depth stays -100.
                r.settings.unitSize = UnitSize{4, 10'000, 40'000, -100};
            }},
        AcceptedCase{"bare_depth_of_minus_zero",
                     {"--depth", "-0", "x"},
                     [](EngraveRequest& r) { r.settings.engravingDepth = 0; },
                     {"warning: --depth 0 is not below the work surface (Z 0): it cuts nothing"}},
        AcceptedCase{
            "vcarve_ignores_a_deep_depth",
            {"--feed", "300", "--text-height", "0.5", "--depth", "-1", "--strategy", "vcarve", "x"},
            [](EngraveRequest& r) {
                // Under VCarve with the default font the quarter rule is not applied.
                r.controller = Feed(300'000);
                // Text height 0.5 becomes 500 and depth -1 becomes -1'000, deeper than the quarter
                // of 0.125, yet no warning and no refusal are given.
                r.settings.unitSize = UnitSize{3, 500, 2'000, -1'000};
                r.strategy.strategy = Strategy::VCarve;
            }},
        AcceptedCase{
            "vcarve_ignores_a_depth_at_the_surface_and_above_the_travel",
            {"--feed", "300", "--travel", "1", "--depth", "5", "--strategy", "vcarve", "x"},
            [](EngraveRequest& r) {
                // Without --text-height the whole values stay as given; depth 5 is above both the
                // surface and travel 1, and still neither warning nor refusal appears.
                r.controller = Feed(300'000);
                r.settings.travelHeight = 1;
                r.settings.engravingDepth = 5;
                // The same line without --strategy vcarve would warn twice, as
                // travel_below_the_depth below shows.
                r.strategy.strategy = Strategy::VCarve;
            }},
        AcceptedCase{
            "vcarve_of_a_stroke_face_warns_of_its_depth",
            {"--font", "Hershey Roman Simplex", "--depth", "0", "--strategy", "vcarve", "x"},
            [](EngraveRequest& r) {
                // With a stroke face named, the depth is checked under VCarve as well, so depth 0
                // gives the warning that the default font does not.
                r.font.Name = "Hershey Roman Simplex";
                r.settings.engravingDepth = 0;
                r.strategy.strategy = Strategy::VCarve;
            },
            {"warning: --depth 0 is not below the work surface (Z 0): it cuts nothing"}}),
    kCaseName);

// The bare program is read by a person before it runs: a travel in the work is only a warning.
INSTANTIATE_TEST_SUITE_P(
    TravelInTheWork, Accepted,
    ::testing::Values(
        AcceptedCase{"travel_at_the_surface",
                     {"--travel", "0", "x"},
                     [](EngraveRequest& r) { r.settings.travelHeight = 0; },
                     {"warning: --travel 0 is not above the work surface (Z 0): the rapid moves "
                      "run through the work"}},
        AcceptedCase{"travel_below_the_depth",
                     {"--travel", "1", "--depth", "3", "x"},
                     [](EngraveRequest& r) {
                         // Travel 1 below depth 3 gives two warnings, the travel first and the
                         // depth second; Heights shows that with --feed the travel one becomes a
                         // refusal.
                         r.settings.travelHeight = 1;
                         r.settings.engravingDepth = 3;
                     },
                     {"warning: --travel 1 is not above --depth 3: the rapid moves run through "
                      "the work",
                      "warning: --depth 3 is not below the work surface (Z 0): it cuts nothing"}}),
    kCaseName);

// One command line that must be answered instead of engraved, with the action expected.
struct AnswerCase {
    std::string name;
    std::vector<std::string> arguments;
    Action action;
};

// Prints only the name, as for the accepted cases.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// The answer cases below are instantiated into this one parameterised test.
class Answered : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answered, AnswersWithoutARequest) {
    // Only the action is checked; the request and problem of an answered line are not tested.
    EXPECT_EQ(ReadCommandLine(GetParam().arguments).action, GetParam().action);
}

// An answer ends the reading: what follows it is not read, and no rule between options applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, Answered,
    ::testing::Values(
        AnswerCase{"help", {"--help"}, Action::ShowHelp},
        AnswerCase{"short_help", {"-h"}, Action::ShowHelp},
        AnswerCase{"version", {"--version"}, Action::ShowVersion},
        AnswerCase{"list_fonts", {"--list-fonts"}, Action::ListFonts},
        AnswerCase{"help_before_an_unknown_option", {"--help", "--colour"}, Action::ShowHelp},
        AnswerCase{"version_before_a_second_answer", {"--version", "--help"}, Action::ShowVersion},
        AnswerCase{"help_after_a_broken_rule",
                   {"--plunge-feed", "100", "--stats", "-o", "a", "--help"},
                   Action::ShowHelp}),
    kCaseName);

// One command line that must be refused, with the exact message expected.
struct RefusedCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string problem;  // the whole line
};

// Prints only the name, as for the other case types.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// Every group of refused cases below is instantiated into this one test.
class Refused : public ::testing::TestWithParam<RefusedCase> {};

// Every refusal here is a usage error, which the command ends with exit status 2.
TEST_P(Refused, NamesTheProblem) {
    // Each refusal must carry the usage action, not an answer or an engraving.
    const CommandLine line = ReadCommandLine(GetParam().arguments);
    EXPECT_EQ(line.action, Action::RefuseUsage);
    // The problem is compared whole, so its wording, quoting and numbers are all part of the
    // tested behaviour.
    EXPECT_EQ(line.problem, GetParam().problem);
}

// An unknown option is named without its attached value; a short option takes no attached value,
// so "-o=out.gc" is named whole; --help after --feed is consumed as the value and refused as a
// number, not answered; a second text names both texts.
INSTANTIATE_TEST_SUITE_P(
    Splitting, Refused,
    ::testing::Values(
        RefusedCase{"unknown_option", {"--colour", "red", "x"}, "unknown option --colour"},
        RefusedCase{"unknown_option_named_without_its_value",
                    {"--colour=red", "x"},
                    "unknown option --colour"},
        RefusedCase{
            "short_option_with_attached_value", {"-o=out.gc", "x"}, "unknown option -o=out.gc"},
        RefusedCase{"flag_with_value", {"--bold=yes", "x"}, "option --bold takes no value"},
        RefusedCase{"answer_with_value", {"--help=all"}, "option --help takes no value"},
        RefusedCase{"missing_value", {"x", "--depth"}, "option --depth needs a value"},
        RefusedCase{"answer_taken_as_a_value",
                    {"--feed", "--help"},
                    "--feed needs a positive number up to 1000000 with at most three decimals, "
                    "not \"--help\""},
        RefusedCase{"second_text",
                    {"one", "--bold", "two"},
                    "more than one TEXT given: \"one\" and \"two\" (quote a text that holds "
                    "spaces)"}),
    kCaseName);

// Range limits appear in each message; --height spans the 32-bit int range; decimals are counted
// exactly, so 12.3456 has one too many; an empty file name is refused under the option as typed,
// -o or --output; --units compares case-sensitively, so MM is refused.
INSTANTIATE_TEST_SUITE_P(
    Values, Refused,
    ::testing::Values(
        RefusedCase{"scale_out_of_range",
                    {"--scale", "501", "x"},
                    "--scale needs a whole number from 1 to 500, not \"501\""},
        RefusedCase{"size_out_of_range",
                    {"--size", "10001", "x"},
                    "--size needs a whole number from 1 to 10000, not \"10001\""},
        RefusedCase{"height_with_decimals",
                    {"--height", "-4.5", "x"},
                    "--height needs a whole number from -2147483648 to 2147483647, not \"-4.5\""},
        RefusedCase{"rate_with_four_decimals",
                    {"--feed", "12.3456", "x"},
                    "--feed needs a positive number up to 1000000 with at most three decimals, "
                    "not \"12.3456\""},
        RefusedCase{"seconds_beyond_an_hour",
                    {"--spindle-wait", "3600.001", "x"},
                    "--spindle-wait needs a number of seconds from 0 to 3600 with at most three "
                    "decimals, not \"3600.001\""},
        RefusedCase{"angle_out_of_range",
                    {"--bit-angle", "9.999", "x"},
                    "--bit-angle needs a number from 10 to 170 with at most three decimals, not "
                    "\"9.999\""},
        RefusedCase{"max_depth_zero",
                    {"--max-depth", "0", "x"},
                    "--max-depth needs a number from 0.001 to 1000000 with at most three "
                    "decimals, not \"0\""},
        RefusedCase{"empty_font_file",
                    {"--font-file=", "x"},
                    "no font file given: --font-file needs the path of a font file"},
        RefusedCase{
            "empty_output", {"--output", "", "x"}, "no file given: --output needs a file name"},
        RefusedCase{"empty_short_output", {"-o", "", "x"}, "no file given: -o needs a file name"},
        RefusedCase{"empty_picture", {"--svg=", "x"}, "no file given: --svg needs a file name"},
        RefusedCase{"unknown_order",
                    {"--order", "fast", "x"},
                    "--order takes as-is or short, not \"fast\""},
        RefusedCase{
            "unknown_units", {"--units", "MM", "x"}, "--units takes mm or inch, not \"MM\""},
        RefusedCase{"unknown_strategy",
                    {"--strategy", "pocket", "x"},
                    "--strategy takes outline, centerline, vcarve or fill, not \"pocket\""},
        RefusedCase{"work_area_without_height",
                    {"--work-area", "200", "x"},
                    "--work-area needs a width and a height above 0 such as 200x150 (at most four "
                    "decimals each), not \"200\""}),
    kCaseName);

// These rules are checked after all arguments are read; of --spindle and --plunge-feed both given
// without --feed, the later one is named; --units inch without --text-height is refused, while mm
// without it is accepted in feed_alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, Refused,
    ::testing::Values(
        RefusedCase{"plunge_feed_without_feed",
                    {"--plunge-feed", "100", "x"},
                    "--plunge-feed needs --feed"},
        RefusedCase{"units_without_feed", {"--units", "mm", "x"}, "--units needs --feed"},
        RefusedCase{
            "rapid_rate_without_feed", {"--rapid-rate", "2000", "x"}, "--rapid-rate needs --feed"},
        RefusedCase{"the_last_option_without_feed_is_named",
                    {"--spindle", "9000", "--plunge-feed", "100", "x"},
                    "--plunge-feed needs --feed"},
        RefusedCase{"spindle_wait_without_spindle",
                    {"--feed", "300", "--spindle-wait", "3", "x"},
                    "--spindle-wait needs --spindle"},
        RefusedCase{
            "text_height_without_feed", {"--text-height", "10", "x"}, "--text-height needs --feed"},
        RefusedCase{"text_height_with_scale",
                    {"--scale", "50", "--feed", "300", "--text-height", "10", "x"},
                    "--text-height and --scale cannot be used together: the text height sets the "
                    "scale"},
        RefusedCase{"inch_without_text_height",
                    {"--feed", "300", "--units", "inch", "x"},
                    "inch programs need --text-height"},
        RefusedCase{"stats_with_output",
                    {"--stats", "-o", "out.gc", "x"},
                    "--stats writes no program: leave out -o"},
        RefusedCase{"bit_angle_without_vcarve",
                    {"--bit-angle", "60", "x"},
                    "--bit-angle needs --strategy vcarve"},
        RefusedCase{"max_depth_for_centerline",
                    {"--strategy", "centerline", "--max-depth", "1", "x"},
                    "--max-depth needs --strategy vcarve"}),
    kCaseName);

// The decimals allowed follow the units: 0.0005 is refused in mm though -0.0005 in is accepted
// earlier. The quarter rule gives 1.5/4 = 0.375, 10/4 = 2.5 (so -2.501 is one step over) and 2/4 =
// 0.5 in. Under VCarve a stroke face or stroke font file keeps the checks, and with --feed a
// travel in the work is refused, not warned.
INSTANTIATE_TEST_SUITE_P(
    Heights, Refused,
    ::testing::Values(
        RefusedCase{"whole_travel_with_decimals",
                    {"--travel", "2.5", "x"},
                    "--travel needs a whole number from -2147483648 to 2147483647, not \"2.5\""},
        RefusedCase{"decimals_need_a_text_height_with_feed",
                    {"--feed", "300", "--depth", "-0.5", "x"},
                    "--depth -0.5: a height with decimals needs --text-height"},
        RefusedCase{"text_height_zero",
                    {"--feed", "300", "--text-height", "0", "x"},
                    "--text-height needs a number above 0 up to 10000 with at most three "
                    "decimals in mm, not \"0\""},
        RefusedCase{"inch_text_height_with_five_decimals",
                    {"--feed", "300", "--units", "inch", "--text-height", "0.12345", "x"},
                    "--text-height needs a number above 0 up to 10000 with at most four decimals "
                    "in inches, not \"0.12345\""},
        RefusedCase{"tolerance_without_text_height",
                    {"--feed", "300", "--tolerance", "0.02", "x"},
                    "--tolerance needs --text-height"},
        RefusedCase{"arcs_without_text_height",
                    {"--feed", "300", "--arcs", "x"},
                    "--arcs needs --text-height"},
        RefusedCase{"tolerance_zero",
                    {"--feed", "300", "--text-height", "10", "--tolerance", "0", "x"},
                    "--tolerance needs a number above 0 up to 1 with at most three decimals in "
                    "mm, not \"0\""},
        RefusedCase{"tolerance_above_one_unit",
                    {"--feed", "300", "--text-height", "10", "--tolerance", "1.001", "x"},
                    "--tolerance needs a number above 0 up to 1 with at most three decimals in "
                    "mm, not \"1.001\""},
        RefusedCase{"inch_tolerance_with_five_decimals",
                    {"--feed", "300", "--units", "inch", "--text-height", "1", "--tolerance",
                     "0.00005", "x"},
                    "--tolerance needs a number above 0 up to 1 with at most four decimals in "
                    "inches, not \"0.00005\""},
        RefusedCase{"travel_with_more_decimals_than_the_units",
                    {"--feed", "300", "--text-height", "1", "--travel", "0.0005", "x"},
                    "--travel needs a number from -10000 to 10000 with at most three decimals in "
                    "mm, not \"0.0005\""},
        RefusedCase{"depth_as_deep_as_the_text_is_tall",
                    {"--feed", "300", "--text-height", "1.5", "--depth", "-1.5", "x"},
                    "--depth -1.5 cuts deeper than a quarter of the text height 1.5 (at most "
                    "0.375 deep)"},
        RefusedCase{"depth_past_a_quarter_of_the_text_height",
                    {"--feed", "300", "--text-height", "10", "--depth", "-2.501", "x"},
                    "--depth -2.501 cuts deeper than a quarter of the text height 10 (at most "
                    "2.5 deep)"},
        RefusedCase{
            "inch_depth_past_a_quarter",
            {"--feed", "300", "--units", "inch", "--text-height", "2", "--depth", "-1", "x"},
            "--depth -1 cuts deeper than a quarter of the text height 2 (at most 0.5 "
            "deep)"},
        RefusedCase{"travel_above_100_mm",
                    {"--feed", "300", "--text-height", "10", "--travel", "100.001", "x"},
                    "--travel 100.001 is above the highest travel height, 100 mm"},
        RefusedCase{
            "travel_above_4_in",
            {"--feed", "300", "--units", "inch", "--text-height", "1", "--travel", "4.0001", "x"},
            "--travel 4.0001 is above the highest travel height, 4 in"},
        RefusedCase{"vcarve_of_a_stroke_face_checks_its_depth",
                    {"--font", "Hershey Roman Simplex", "--feed", "300", "--text-height", "0.5",
                     "--depth", "-1", "--strategy", "vcarve", "x"},
                    "--depth -1 cuts deeper than a quarter of the text height 0.5 (at most 0.125 "
                    "deep)"},
        RefusedCase{"vcarve_of_a_stroke_font_file_checks_its_depth",
                    {"--font-file", "/usr/share/hershey-fonts/rowmans.jhf", "--feed", "300",
                     "--travel", "1", "--depth", "1", "--strategy", "vcarve", "x"},
                    "--travel 1 is not above --depth 1: with --feed the rapid moves would run "
                    "through the work"},
        RefusedCase{"travel_at_the_surface_with_feed",
                    {"--feed", "300", "--travel", "0", "x"},
                    "--travel 0 is not above the work surface (Z 0): with --feed the rapid moves "
                    "would run through the work"},
        RefusedCase{
            "travel_below_the_depth_in_units",
            {"--feed", "300", "--text-height", "10", "--travel", "0.25", "--depth", "0.5", "x"},
            "--travel 0.25 is not above --depth 0.5: with --feed the rapid moves would "
            "run through the work"}),
    kCaseName);

// 255 letters plus one two-byte character give 256, so the limit counts characters, not bytes;
// each control character is named by its code point, DEL and U+0085 included.
INSTANTIATE_TEST_SUITE_P(
    Text, Refused,
    ::testing::Values(
        RefusedCase{"no_text", {"--bold"}, "missing TEXT to engrave (try --help)"},
        RefusedCase{"not_utf8", {"caf\xE9"}, "TEXT is not valid UTF-8"},
        RefusedCase{"one_character_too_many",
                    {std::string(kMaxTextCharacters, 'a') + "\xC3\xA9"},
                    "TEXT has 256 characters; at most 255 can be engraved"},
        RefusedCase{
            "tab", {"a\tb"}, "TEXT holds the control character U+0009, which cannot be engraved"},
        RefusedCase{"delete",
                    {"a\x7F"},
                    "TEXT holds the control character U+007F, which cannot be engraved"},
        RefusedCase{"next_line_from_the_second_control_range",
                    {"a\xC2\x85"},
                    "TEXT holds the control character U+0085, which cannot be engraved"}),
    kCaseName);

// Of several problems the first met is named: the arguments in their order, then the rules
// between options, the heights, the output and strategy, the text and the travel height.
INSTANTIATE_TEST_SUITE_P(
    FirstProblemNamed, Refused,
    ::testing::Values(
        RefusedCase{"bad_value_before_unknown_option",
                    {"--scale", "0", "--colour", "x"},
                    "--scale needs a whole number from 1 to 500, not \"0\""},
        RefusedCase{"unknown_option_before_bad_value",
                    {"--colour", "--scale", "0", "x"},
                    "unknown option --colour"},
        RefusedCase{"second_text_before_bad_value",
                    {"a", "b", "--scale", "0"},
                    "more than one TEXT given: \"a\" and \"b\" (quote a text that holds spaces)"},
        RefusedCase{"bad_value_before_any_rule",
                    {"--plunge-feed", "100", "--scale", "0", "x"},
                    "--scale needs a whole number from 1 to 500, not \"0\""},
        RefusedCase{"controller_rule_before_heights",
                    {"--travel", "2.5", "--rapid-rate", "1", "x"},
                    "--rapid-rate needs --feed"},
        RefusedCase{"heights_before_the_output_rule",
                    {"--stats", "-o", "a", "--travel", "2.5", "x"},
                    "--travel needs a whole number from -2147483648 to 2147483647, not \"2.5\""},
        RefusedCase{"output_rule_before_strategy_rule",
                    {"--bit-angle", "60", "--stats", "-o", "a", "x"},
                    "--stats writes no program: leave out -o"},
        RefusedCase{"strategy_rule_before_missing_text",
                    {"--max-depth", "1"},
                    "--max-depth needs --strategy vcarve"},
        RefusedCase{"text_before_travel",
                    {"--feed", "300", "--travel", "0", "a\tb"},
                    "TEXT holds the control character U+0009, which cannot be engraved"}),
    kCaseName);

}  // namespace
}  // namespace scrivafresa::cli
