// The command line refuses what it cannot do in one line on standard error, writes nothing
// then, and never leaves a partial or damaged output file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// One row of the Refusal suite. The name becomes the test's name. The arguments are appended after
// the fixed font file and "-o out.gc". The status is the exit code expected: 2 in every usage
// suite below and 1 in Failure, where the arguments are well formed but a file cannot be read or
// written. The message only has to appear somewhere in standard error, not match it whole.
struct RefusalCase {
    std::string name;
    std::vector<std::string> arguments;  // run with the pinned font file and "-o out.gc"
    int status;
    std::string message;  // part of the one line on standard error
};

// googletest finds this overload by argument-dependent lookup when it prints a parameter, so a
// failing case is reported by its name alone rather than as a dump of its argument vector.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture joins CommandLineTest, which gives Run, folder_ and the file helpers, with
// WithParamInterface, so the single TEST_P below runs once for each case of all five
// instantiations.
class Refusal : public CommandLineTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, SaysWhyInOneLineAndWritesNothing) {
    // Written before every case, so cases that name not-a-font.ttf find a file that exists but
    // holds no font. It is also the only entry the folder may hold at the end, which is how the
    // last check shows that nothing else, no out.gc and no leftover partial file, was made.
    WriteFile(folder_ / "not-a-font.ttf", "plain text, no glyphs here\n");
    // The case's own arguments come after this prefix. Cases that repeat --font-file or -o expect
    // errors naming their own files (missing.ttf, missing/out.gc), so the later value is the one
    // the command line acts on.
    std::vector<std::string> arguments{"--font-file", kDejaVuSans, "-o", "out.gc"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    // Relative names such as out.gc and ./not-a-font.ttf are expected to resolve inside folder_,
    // as the folder listing at the end of the test assumes.
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, GetParam().status);
    // Nothing at all may reach standard output, not even part of a program written before the
    // error was found.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("scrivafresa-cli: ")) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The first newline must be the last character, so standard error is exactly one line. For an
    // empty stream both sides here would equal npos, but the prefix check above already rules that
    // out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
    // FolderEntries is compared with a one-name list, so a created out.gc or any temporary file
    // left beside it fails the case.
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"not-a-font.ttf"});
}

// 256 ASCII letters, one byte and one character each. The message names that count, while a text
// of 255 letters is engraved in the crafted-font tests.
const std::string kTooLong(256, 'a');

// Usage errors in the core options. Whole-number options refuse decimals, units, a leading blank,
// an empty value and a lone sign, and the --depth=- row shows that the option=value form is parsed
// too. 2147483648 is one past the largest signed 32-bit value, 2147483647, which the message
// names. --scale is refused just outside 1 to 500. "./not-a-font.ttf" is refused as the same file
// as "not-a-font.ttf", so names are not compared as plain strings. out.gc does not exist yet and
// still clashes with --svg.
INSTANTIATE_TEST_SUITE_P(
    Usage, Refusal,
    ::testing::Values(
        RefusalCase{
            "travel_with_decimals", {"--travel", "2.5", "x"}, 2, "--travel needs a whole number"},
        RefusalCase{"travel_with_unit", {"--travel", "2mm", "x"}, 2, "\"2mm\""},
        RefusalCase{"travel_with_blank", {"--travel", " 2", "x"}, 2, "--travel"},
        RefusalCase{"travel_beyond_32_bits", {"--travel", "2147483648", "x"}, 2, "2147483647"},
        RefusalCase{"depth_empty", {"--depth", "", "x"}, 2, "--depth needs a whole number"},
        RefusalCase{"depth_sign_only", {"--depth=-", "x"}, 2, "--depth"},
        RefusalCase{"scale_zero", {"--scale", "0", "x"}, 2, "from 1 to 500"},
        RefusalCase{"scale_501", {"--scale", "501", "x"}, 2, "from 1 to 500"},
        RefusalCase{"scale_letters", {"--scale", "abc", "x"}, 2, "--scale"},
        RefusalCase{"size_zero", {"--size", "0", "x"}, 2, "--size"},
        RefusalCase{"height_decimals", {"--height", "-4.5", "x"}, 2, "--height"},
        RefusalCase{"unknown_option", {"--colour", "red", "x"}, 2, "unknown option --colour"},
        RefusalCase{"unknown_short_option", {"-x", "x"}, 2, "unknown option -x"},
        RefusalCase{"flag_with_value", {"--bold=yes", "x"}, 2, "--bold takes no value"},
        RefusalCase{"missing_value", {"x", "--depth"}, 2, "--depth needs a value"},
        RefusalCase{"missing_text", {"--bold"}, 2, "missing TEXT"},
        RefusalCase{"second_text", {"one", "two"}, 2, "more than one TEXT"},
        RefusalCase{"text_of_256_characters", {kTooLong}, 2, "256 characters"},
        RefusalCase{"text_not_utf8", {"caf\xE9"}, 2, "not valid UTF-8"},
        RefusalCase{"output_empty", {"--output=", "x"}, 2, "no file given: --output"},
        RefusalCase{"output_empty_short", {"-o", "", "x"}, 2, "no file given: -o"},
        RefusalCase{"picture_empty", {"--svg=", "x"}, 2, "no file given: --svg"},
        RefusalCase{"font_file_empty", {"--font-file", "", "x"}, 2, "no font file given"},
        RefusalCase{"output_is_the_font_file",
                    {"--font-file", "not-a-font.ttf", "-o", "./not-a-font.ttf", "x"},
                    2,
                    "name the same file"},
        RefusalCase{"output_and_picture_one_new_file", {"--svg", "out.gc", "x"}, 2, "same file"}),
    [](const auto& info) { return info.param.name; });

// Strategy errors. 9.999 and 170.5 sit just outside the 10 to 170 range for --bit-angle.
// --max-depth starts at 0.001, and even that is refused when an "O" at height -20000 and scale 1
// would need more. --bit-angle and --max-depth are refused without --strategy vcarve, including
// with centerline.
INSTANTIATE_TEST_SUITE_P(
    StrategyUsage, Refusal,
    ::testing::Values(
        RefusalCase{"unknown_strategy", {"--strategy", "pocket", "x"}, 2, "--strategy takes"},
        RefusalCase{"bit_angle_below_10",
                    {"--strategy", "vcarve", "--bit-angle", "9.999", "x"},
                    2,
                    "--bit-angle needs a number from 10 to 170"},
        RefusalCase{"bit_angle_above_170",
                    {"--strategy", "vcarve", "--bit-angle=170.5", "x"},
                    2,
                    "--bit-angle"},
        RefusalCase{"bit_angle_in_words",
                    {"--strategy", "vcarve", "--bit-angle", "ninety", "x"},
                    2,
                    "\"ninety\""},
        RefusalCase{"max_depth_zero",
                    {"--strategy", "vcarve", "--max-depth", "0", "x"},
                    2,
                    "--max-depth needs a number from 0.001"},
        RefusalCase{"max_depth_negative",
                    {"--strategy", "vcarve", "--max-depth", "-1", "x"},
                    2,
                    "--max-depth"},
        RefusalCase{"max_depth_too_shallow_for_the_letters",
                    {"--strategy", "vcarve", "--height", "-20000", "--scale", "1", "--max-depth",
                     "0.001", "O"},
                    2,
                    "--max-depth: a maximum depth of"},
        RefusalCase{"bit_angle_without_vcarve",
                    {"--bit-angle", "60", "x"},
                    2,
                    "--bit-angle needs --strategy vcarve"},
        RefusalCase{"max_depth_for_centerline",
                    {"--strategy", "centerline", "--max-depth", "1", "x"},
                    2,
                    "--max-depth needs --strategy vcarve"}),
    [](const auto& info) { return info.param.name; });

// Controller errors. Options that shape a machine program need --feed, and layout options need
// --text-height. A feed is a positive plain decimal with at most three places: no comma, exponent,
// unit or bare trailing point, and nothing above 1000000. Inch values may take four places. A
// depth may not exceed a quarter of the text height: -1.5 with height 1.5 cuts 1.5 where 0.375 is
// the most. A bare program and one scaled by pixels refuse decimal heights. A work area is
// WIDTHxHEIGHT with a lower-case x.
INSTANTIATE_TEST_SUITE_P(
    ControllerUsage, Refusal,
    ::testing::Values(
        RefusalCase{"plunge_feed_without_feed",
                    {"--plunge-feed", "100", "x"},
                    2,
                    "--plunge-feed needs --feed"},
        RefusalCase{"units_without_feed", {"--units", "mm", "x"}, 2, "--units needs --feed"},
        RefusalCase{
            "spindle_without_feed", {"--spindle", "10000", "x"}, 2, "--spindle needs --feed"},
        RefusalCase{"feed_zero", {"--feed", "0", "x"}, 2, "--feed needs a positive number"},
        RefusalCase{"feed_zero_decimals", {"--feed", "0.000", "x"}, 2, "--feed"},
        RefusalCase{"feed_negative", {"--feed", "-300", "x"}, 2, "--feed"},
        RefusalCase{"feed_four_decimals", {"--feed", "12.3456", "x"}, 2, "three decimals"},
        RefusalCase{"feed_decimal_comma", {"--feed", "12,5", "x"}, 2, "\"12,5\""},
        RefusalCase{"feed_exponent", {"--feed", "1e3", "x"}, 2, "--feed"},
        RefusalCase{"feed_with_unit", {"--feed", "300mm", "x"}, 2, "--feed"},
        RefusalCase{"feed_bare_point", {"--feed", "300.", "x"}, 2, "--feed"},
        RefusalCase{"feed_beyond_a_million", {"--feed", "1000000.001", "x"}, 2, "1000000"},
        RefusalCase{"feed_missing_value", {"x", "--feed"}, 2, "--feed needs a value"},
        RefusalCase{"plunge_feed_zero",
                    {"--feed", "300", "--plunge-feed", "0", "x"},
                    2,
                    "--plunge-feed needs a positive number"},
        RefusalCase{"spindle_zero",
                    {"--feed", "300", "--spindle", "0", "x"},
                    2,
                    "--spindle needs a positive number"},
        RefusalCase{"spindle_words", {"--feed", "300", "--spindle", "fast", "x"}, 2, "--spindle"},
        RefusalCase{"text_height_without_feed",
                    {"--text-height", "10", "x"},
                    2,
                    "--text-height needs --feed"},
        RefusalCase{"kerning_without_text_height",
                    {"--feed", "300", "--kerning", "off", "x"},
                    2,
                    "--kerning needs --text-height"},
        RefusalCase{"kerning_neither_on_nor_off",
                    {"--feed", "300", "--text-height", "10", "--kerning", "no", "x"},
                    2,
                    "--kerning takes on or off, not \"no\""},
        RefusalCase{"line_spacing_without_text_height",
                    {"--feed", "300", "--line-spacing", "2", "x"},
                    2,
                    "--line-spacing needs --text-height"},
        RefusalCase{"align_neither_way",
                    {"--feed", "300", "--text-height", "10", "--align", "middle", "x"},
                    2,
                    "--align takes left, center or right, not \"middle\""},
        RefusalCase{"line_feed_without_text_height",
                    {"--feed", "300", "a\nb"},
                    2,
                    "TEXT holds the control character U+000A"},
        RefusalCase{"tab_with_text_height",
                    {"--feed", "300", "--text-height", "10", "a\tb"},
                    2,
                    "TEXT holds the control character U+0009"},
        RefusalCase{"lone_carriage_return",
                    {"--feed", "300", "--text-height", "10", "a\rb"},
                    2,
                    "TEXT holds the control character U+000D"},
        RefusalCase{"text_and_text_file",
                    {"--feed", "300", "--text-height", "10", "--text-file", "lines.txt", "x"},
                    2,
                    "TEXT and --text-file cannot be used together"},
        RefusalCase{"letters_folded_back",
                    {"--feed", "300", "--text-height", "10", "--letter-spacing", "-9", "AB"},
                    2,
                    "--letter-spacing: the spacing moves a character back past the one before it"},
        RefusalCase{"mirror_without_text_height",
                    {"--feed", "300", "--mirror", "x"},
                    2,
                    "--mirror needs --text-height"},
        RefusalCase{"origin_with_work_area",
                    {"--feed", "300", "--text-height", "10", "--origin", "center", "--work-area",
                     "100x100", "x"},
                    2,
                    "--work-area measures from X0 Y0 at the bottom left: leave out --origin"},
        RefusalCase{"origin_unknown",
                    {"--feed", "300", "--text-height", "10", "--origin", "middle", "x"},
                    2,
                    "--origin takes bottom-left"},
        RefusalCase{"text_height_with_scale",
                    {"--feed", "300", "--scale", "50", "--text-height", "10", "x"},
                    2,
                    "--text-height and --scale cannot be used together"},
        RefusalCase{"inch_without_text_height",
                    {"--feed", "300", "--units", "inch", "x"},
                    2,
                    "inch programs need --text-height"},
        RefusalCase{"text_height_zero",
                    {"--feed", "300", "--text-height", "0", "x"},
                    2,
                    "--text-height needs a number above 0"},
        RefusalCase{"text_height_four_decimals_in_mm",
                    {"--feed", "300", "--text-height", "1.2345", "x"},
                    2,
                    "three decimals in mm, not \"1.2345\""},
        RefusalCase{
            "travel_five_decimals_in_inch",
            {"--feed", "300", "--units", "inch", "--text-height", "1", "--travel", "0.12345", "x"},
            2,
            "--travel needs a number from -10000 to 10000 with at most four decimals"},
        RefusalCase{"depth_without_leading_digit",
                    {"--feed", "300", "--text-height", "1", "--depth", "-.5", "x"},
                    2,
                    "--depth needs a number"},
        RefusalCase{"depth_as_deep_as_the_text_is_tall",
                    {"--feed", "300", "--text-height", "1.5", "--depth", "-1.5", "x"},
                    2,
                    "--depth -1.5 cuts deeper than a quarter of the text height 1.5"},
        RefusalCase{
            "travel_below_depth_in_units",
            {"--feed", "300", "--text-height", "10", "--travel", "0.25", "--depth", "0.5", "x"},
            2,
            "--travel 0.25 is not above --depth 0.5"},
        RefusalCase{"travel_decimals_in_the_bare_program",
                    {"--travel", "2.5", "x"},
                    2,
                    "--travel needs a whole number"},
        RefusalCase{"depth_decimals_in_the_bare_program",
                    {"--text-height", "10", "--depth", "-0.5", "x"},
                    2,
                    "--text-height needs --feed"},
        RefusalCase{"depth_decimals_by_the_pixel_scale",
                    {"--feed", "300", "--depth", "-0.5", "x"},
                    2,
                    "--depth -0.5: a height with decimals needs --text-height"},
        RefusalCase{
            "work_area_without_height", {"--work-area", "200", "x"}, 2, "--work-area needs"},
        RefusalCase{"work_area_zero", {"--work-area", "0x150", "x"}, 2, "\"0x150\""},
        RefusalCase{"work_area_capital_x", {"--work-area", "200X150", "x"}, 2, "--work-area"},
        RefusalCase{
            "work_area_five_decimals", {"--work-area", "200x1.00001", "x"}, 2, "--work-area"},
        RefusalCase{"work_area_negative", {"--work-area", "-200x150", "x"}, 2, "--work-area"},
        RefusalCase{"spindle_wait_without_spindle",
                    {"--feed", "300", "--spindle-wait", "3", "x"},
                    2,
                    "--spindle-wait needs --spindle"},
        RefusalCase{"spindle_wait_negative",
                    {"--feed", "300", "--spindle", "9000", "--spindle-wait", "-1", "x"},
                    2,
                    "--spindle-wait needs a number of seconds from 0 to 3600"},
        RefusalCase{"spindle_wait_beyond_an_hour",
                    {"--feed", "300", "--spindle", "9000", "--spindle-wait", "3600.001", "x"},
                    2,
                    "--spindle-wait"},
        RefusalCase{"units_unknown",
                    {"--feed", "300", "--units", "cm", "x"},
                    2,
                    "--units takes mm or inch"},
        RefusalCase{"units_capitals", {"--feed", "300", "--units", "MM", "x"}, 2, "--units"},
        RefusalCase{"rapid_rate_without_feed",
                    {"--rapid-rate", "2000", "x"},
                    2,
                    "--rapid-rate needs --feed"},
        RefusalCase{"rapid_rate_zero",
                    {"--feed", "300", "--rapid-rate", "0", "x"},
                    2,
                    "--rapid-rate needs a positive number"}),
    [](const auto& info) { return info.param.name; });

// The runner adds "-o out.gc", which --stats refuses: it writes no program.
INSTANTIATE_TEST_SUITE_P(
    OrderAndStatsUsage, Refusal,
    ::testing::Values(
        RefusalCase{"order_unknown", {"--order", "fast", "x"}, 2, "--order takes as-is or short"},
        RefusalCase{"order_missing_value", {"x", "--order"}, 2, "--order needs a value"},
        RefusalCase{"stats_with_output", {"--stats", "x"}, 2, "--stats writes no program"},
        RefusalCase{"stats_with_feed_and_output",
                    {"--feed", "300", "--stats", "x"},
                    2,
                    "--stats writes no program"}),
    [](const auto& info) { return info.param.name; });

// Failures, exit status 1: the arguments parse, but a file is missing, is a folder or a device, or
// is too large. The missing font is still reported when TEXT is empty, so the font is opened
// before the text is looked at. The pinned font file serves as a text file over the 65536-byte
// limit the message names.
INSTANTIATE_TEST_SUITE_P(
    Failure, Refusal,
    ::testing::Values(
        RefusalCase{"font_file_missing", {"--font-file", "missing.ttf", "x"}, 1, "missing.ttf"},
        RefusalCase{
            "font_file_not_a_font", {"--font-file", "not-a-font.ttf", "x"}, 1, "not-a-font.ttf"},
        RefusalCase{"font_file_missing_for_empty_text",
                    {"--font-file", "missing.ttf", ""},
                    1,
                    "missing.ttf"},
        RefusalCase{"output_in_missing_folder", {"-o", "missing/out.gc", "x"}, 1, "missing/out.gc"},
        RefusalCase{"output_is_a_folder", {"-o", ".", "x"}, 1, "not a regular file"},
        RefusalCase{"font_file_is_a_folder", {"--font-file", ".", "x"}, 1, "a folder"},
        // A text file that cannot be used fails as a font file does.
        RefusalCase{"text_file_missing",
                    {"--feed", "300", "--text-height", "10", "--text-file", "no-such.txt"},
                    1,
                    "--text-file no-such.txt: cannot read it"},
        RefusalCase{"text_file_is_a_folder",
                    {"--feed", "300", "--text-height", "10", "--text-file", "."},
                    1,
                    "--text-file .: cannot read it"},
        RefusalCase{"text_file_too_large",
                    {"--feed", "300", "--text-height", "10", "--text-file", kDejaVuSans},
                    1,
                    "bytes; at most 65536 (64 KiB) can be engraved"},
        RefusalCase{
            "font_file_is_a_device", {"--font-file", "/dev/zero", "x"}, 1, "not a regular file"},
        RefusalCase{
            "picture_in_missing_folder", {"--svg", "missing/out.svg", "x"}, 1, "missing/out.svg"}),
    [](const auto& info) { return info.param.name; });

// fontconfig without any font directory: no family can match.
TEST_F(CommandLineTest, RefusesAFontNameThatMatchesNothing) {
    // A fontconfig configuration with no font directories. FONTCONFIG_FILE makes fontconfig read
    // it in place of the system's, so no family can match. This differs from the unknown-family
    // case elsewhere, where an installed face is chosen instead.
    WriteFile(folder_ / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    ProcessOptions options;
    // The variable is set only in the child process's environment for this one run.
    options.environment["FONTCONFIG_FILE"] = (folder_ / "fonts.conf").string();
    const ProcessResult r = Run({"--font", "Verdana", "-o", "out.gc", "x"}, options);
    // A font that cannot be found is a failure, not a usage error, and leaves no output file
    // behind.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "scrivafresa-cli: no installed font matches \"Verdana\"\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.gc"));
}

TEST_F(CommandLineTest, KeepsAnExistingFileWhenTheRunFails) {
    // Old contents are written under both output names so the test can show that a failed run
    // leaves them untouched. The \r\n matches the line ends the program uses.
    WriteFile(folder_ / "out.gc", "old program\r\n");
    WriteFile(folder_ / "out.svg", "old picture\n");
    // The program is complete, but the picture cannot be written: neither file is replaced.
    const ProcessResult r =
        Run({"--font-file", kDejaVuSans, "-o", "out.gc", "--svg", "missing/out.svg", "Hi"});
    // Only the picture's folder is missing, yet the run fails as a whole.
    EXPECT_EQ(r.status, 1);
    // The program itself could be made, but the old out.gc survives, so an output file is only
    // replaced once every requested file can be written.
    EXPECT_EQ(ReadFile(folder_ / "out.gc"), "old program\r\n");
    // No temporary file is left behind, and the missing folder is not created.
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"out.gc", "out.svg"}));
}

TEST_F(CommandLineTest, ReplacesAnExistingFileThroughItsLink) {
    // The program as written to standard output; the linked file must end up holding exactly this.
    const ProcessResult expected = Run({"--font-file", kDejaVuSans, "Hi"});
    WriteFile(folder_ / "target.gc", "old program\r\n");
    // Unusual permissions that a freshly created file would not be expected to get, so keeping
    // them shows the target was rewritten rather than recreated with default permissions.
    std::filesystem::permissions(folder_ / "target.gc", std::filesystem::perms(0640));
    // A relative link inside the folder, pointing at target.gc.
    std::filesystem::create_symlink("target.gc", folder_ / "link.gc");

    const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "link.gc", "Hi"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The link itself remains a link; it is not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.gc"));
    // The new program went through the link into the target, byte for byte as the run to standard
    // output produced it.
    EXPECT_TRUE(ReadFile(folder_ / "target.gc") == expected.out);
    EXPECT_EQ(std::filesystem::status(folder_ / "target.gc").permissions(),
              std::filesystem::perms(0640));
    // Only the two names remain, so no temporary file was left beside them.
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"link.gc", "target.gc"}));
}

TEST_F(CommandLineTest, ReportsAStandardOutputThatCannotBeWritten) {
    ProcessOptions options;
    // /dev/full accepts the open but fails every write for lack of space, so only the write itself
    // can reveal the error.
    options.standardOutput = "/dev/full";
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "Hi"}, options);
    EXPECT_EQ(r.status, 1);
    // The failed write is reported as the one line on standard error, with exit status 1.
    EXPECT_EQ(r.err, "scrivafresa-cli: cannot write the program to standard output\n");
}

}  // namespace
}  // namespace scrivafresa
