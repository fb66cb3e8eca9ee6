// Batches: one program per row of a table, each the program a single run of the row's text
// writes; bad input refused before anything is written; a row that cannot be engraved skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

namespace fs = std::filesystem;

// Font, feed and text height shared by every run here, so a batch and a single run of the same
// text differ only in the batch options; --batch refuses to run without --text-height (see
// NeedsATextHeight).
const std::vector<std::string> kUnitOptions = {"--font-file", kDejaVuSans,     "--feed",
                                               "300",         "--text-height", "5"};

// Takes options by value and returns that copy with more appended, so shared lists such as
// kUnitOptions are never changed; With({"a"}, {"b", "c"}) gives {"a", "b", "c"}.
std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// The moves of a program (its lines "G0 ..." and "G1 ..."), every X and Y moved by dx and dy
// and written with three decimals.
std::string MovesOf(const std::string& program, double dx = 0, double dy = 0) {
    std::string moves;
    std::istringstream lines(program);
    // Only lines starting "G0 " or "G1 " are kept, so headers, spindle commands and program ends
    // drop out and programs can be compared by their moves alone.
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("G0 ") && !line.starts_with("G1 ")) continue;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            // Only X and Y words are rewritten; Z, F and any other word are kept as written.
            if (word[0] == 'X' || word[0] == 'Y') {
                char number[32];
                // std::stod reads the leading number, so a carriage return left on a final X or Y
                // word by getline is dropped; "X1.5" with dx 30 becomes "X31.500", and with dx 0
                // it becomes "X1.500", so a shifted single program and a sheet are written alike.
                std::snprintf(number, sizeof number, "%.3f",
                              std::stod(word.substr(1)) + (word[0] == 'X' ? dx : dy));
                word = word.substr(0, 1) + number;
            }
            // Each word is followed by one space and each kept line ends with "\n", so two results
            // compare equal only when every move matches word for word.
            moves += word + " ";
        }
        moves += "\n";
    }
    return moves;
}

// Fixture adding Batch to CommandLineTest; the tests rely on its folder_, Run, WriteFile, ReadFile
// and FolderEntries.
class BatchTest : public CommandLineTest {
  protected:
    // Writes the table to names.csv in folder_, then runs with the unit options, "--batch
    // names.csv" and the caller's options in that order, so the row text the caller passes stays
    // the last argument.
    ProcessResult Batch(const std::string& table, const std::vector<std::string>& more) {
        WriteFile(folder_ / "names.csv", table);
        return Run(With(kUnitOptions, With({"--batch", "names.csv"}, more)));
    }
};

// The table uses CRLF line ends and quoted fields: "Li, Xiu" keeps its comma and "O""Neil" becomes
// O"Neil. --serial-start 9 numbers the two rows 9 and 10, and {n:03} pads them to 009 and 010.
TEST_F(BatchTest, WritesEachRowsProgramAsASingleRunOfItsTextWritesIt) {
    const ProcessResult batch =
        Batch("first,last\r\nAnna,Berg\r\n\"Li, Xiu\",\"O\"\"Neil\"\r\n",
              {"-o", "plate-{n:03}.gc", "--serial-start", "9", "{first} {last} #{n}"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"names.csv", "plate-009.gc", "plate-010.gc"}));
    // The summary line on standard error counts the programs written against the rows read.
    EXPECT_NE(batch.err.find("scrivafresa-cli: 2 of 2 programs written\n"), std::string::npos)
        << batch.err;
    // Each plate's file must equal, byte for byte, the standard output of a single run given that
    // row's expanded text.
    const struct {
        std::string file, text;
    } plates[] = {{"plate-009.gc", "Anna Berg #9"}, {"plate-010.gc", "Li, Xiu O\"Neil #10"}};
    for (const auto& plate : plates) {
        const ProcessResult single = Run(With(kUnitOptions, {plate.text}));
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(ReadFile(folder_ / plate.file), single.out) << plate.text;
    }
}

// The layout holds for every plate: a mirrored plate in a border, centred on X0 Y0, as a single
// run lays it out.
TEST_F(BatchTest, LaysOutEveryPlateAsASingleRunDoes) {
    // The same layout options go to the batch and to every single run, so any difference in a file
    // can only come from batch mode.
    const std::vector<std::string> layout = {"--mirror", "--border", "2",    "--origin",
                                             "center",   "--align",  "right"};
    const ProcessResult batch =
        Batch("name\r\nAnna\r\nBo\r\n", With(layout, {"-o", "plate-{n}.gc", "{name}\nNo. {n}"}));
    ASSERT_EQ(batch.status, 0) << batch.err;
    for (const auto& [file, text] :
         {std::pair{"plate-1.gc", "Anna\nNo. 1"}, {"plate-2.gc", "Bo\nNo. 2"}}) {
        const ProcessResult single = Run(With(kUnitOptions, With(layout, {text})));
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(ReadFile(folder_ / file), single.out) << text;
    }
}

// Expected names: "../up" gives "_._up", "-rf" gives "_rf" and ".hidden" gives "_hidden". A
// leading dot or dash and every slash become "_", while an inner dot stays.
TEST_F(BatchTest, FileNamesTakeColumnsWithTheirUnsafeCharactersReplaced) {
    fs::create_directory(folder_ / "out");
    const ProcessResult batch =
        Batch("name\n../up\n-rf\n.hidden\n", {"-o", "out/{name}.gc", "{name}"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(FolderEntries(folder_ / "out"),
              (std::vector<std::string>{"_._up.gc", "_hidden.gc", "_rf.gc"}));
    // The top folder still holds only the table and out, so no row's name reached past out/.
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"names.csv", "out"}));
}

// Within a 30 x 10 work area, "Al" and "Bo" fit and the long name does not. The refused row keeps
// its number, so the files are 1.gc and 3.gc, and the status is 1, not 0.
TEST_F(BatchTest, ARowThatCannotBeEngravedIsSkippedAndTheOthersWritten) {
    const ProcessResult batch = Batch("name\nAl\nA rather long name for a plate\nBo\n",
                                      {"--work-area", "30x10", "-o", "{n}.gc", "{name}"});
    EXPECT_EQ(batch.status, 1) << batch.err;
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"1.gc", "3.gc", "names.csv"}));
    EXPECT_NE(batch.err.find("scrivafresa-cli: row 2 (line 3, \"A rather long name for a "
                             "plate\") refused: "),
              std::string::npos)
        << batch.err;
    EXPECT_NE(batch.err.find("scrivafresa-cli: 2 of 3 programs written, 1 row refused\n"),
              std::string::npos)
        << batch.err;
}

// A row's text is a real-size text: a line break in a quoted field starts a second line of
// the plate; a character that no face has refuses the row.
TEST_F(BatchTest, ARowWithACharacterNoFaceHasIsRefusedAndALineBreakIsASecondLine) {
    const ProcessResult batch =
        Batch("name\nAl\n\"Bo\nCy\"\n\xE4\xB8\xAD\n", {"-o", "{n}.gc", "{name}"});
    EXPECT_EQ(batch.status, 1) << batch.err;
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"1.gc", "2.gc", "names.csv"}));
    // Row 2 must not appear in standard error at all: its embedded line break is accepted, not
    // refused.
    EXPECT_EQ(batch.err.find("row 2"), std::string::npos) << batch.err;
    EXPECT_NE(batch.err.find("row 3 (line 5, \"\xE4\xB8\xAD\") refused: no installed face has "
                             "\"\xE4\xB8\xAD\""),
              std::string::npos)
        << batch.err;
}

// A regular file 1.gc holding "old" and a folder named 2.gc already exist, so writing the second
// of three programs cannot succeed.
TEST_F(BatchTest, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
    WriteFile(folder_ / "1.gc", "old");
    fs::create_directory(folder_ / "2.gc");
    const ProcessResult batch = Batch("name\nAl\nBo\nCy\n", {"-o", "{n}.gc", "{name}"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("cannot write 2.gc: a folder, not a regular file"), std::string::npos)
        << batch.err;
    // 1.gc still reads "old" and 3.gc was never made: a failure on one file leaves every earlier
    // file unchanged too.
    EXPECT_EQ(ReadFile(folder_ / "1.gc"), "old");
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"1.gc", "2.gc", "names.csv"}));
}

// A 2 x 2 sheet holds four plates, so the fifth row goes to sheet-2.gc, named by adding "-2"
// before the extension. The cells fill row by row from the top: the first sheet row is at Y 10.5,
// one pitch up, and the second is at Y 0.
TEST_F(BatchTest, ASheetHoldsThePlatesRowByRowInTheirCellsAndGoesOnOnASecondSheet) {
    const ProcessResult batch =
        Batch("name\nAl\nBo\nCy\nDan\nEve\n", {"--work-area", "100x100", "--sheet", "2x2",
                                               "--pitch", "30x10.5", "-o", "sheet.gc", "{name}"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"names.csv", "sheet-2.gc", "sheet.gc"}));
    EXPECT_NE(batch.err.find("scrivafresa-cli: 5 of 5 plates written on 2 sheets\n"),
              std::string::npos)
        << batch.err;
    const struct {
        std::string text;
        double x, y;
    } cells[] = {{"Al", 0, 10.5}, {"Bo", 30, 10.5}, {"Cy", 0, 0}, {"Dan", 30, 0}};
    // single keeps the last cell's program after the loop, which supplies the header and end the
    // sheet must share.
    std::string moves;
    std::string single;
    for (const auto& cell : cells) {
        single = Run(With(kUnitOptions, {cell.text})).out;
        moves += MovesOf(single, cell.x, cell.y);
    }
    const std::string sheet = ReadFile(folder_ / "sheet.gc");
    EXPECT_EQ(MovesOf(sheet), moves);
    // One header and one end, as a single program has them.
    EXPECT_TRUE(sheet.starts_with(single.substr(0, single.find("G0 "))));
    EXPECT_TRUE(sheet.ends_with(single.substr(single.rfind("G0 Z2.000\r\n"))));
    // Eve, alone on the second sheet, takes that sheet's first cell, top left at X 0 Y 10.5.
    EXPECT_EQ(MovesOf(ReadFile(folder_ / "sheet-2.gc")),
              MovesOf(Run(With(kUnitOptions, {"Eve"})).out, 0, 10.5));
}

// A 2 x 1 sheet at pitch 20 x 10 has two cells. Because the refused middle row takes none, Bo
// lands in the second cell at X 20, and no second sheet is written.
TEST_F(BatchTest, APlateLargerThanItsCellIsRefusedAndTakesNoCell) {
    const ProcessResult batch = Batch("name\nAl\nA name far too long\nBo\n",
                                      {"--work-area", "100x100", "--sheet", "2x1", "--pitch",
                                       "20x10", "-o", "sheet.gc", "{name}"});
    EXPECT_EQ(batch.status, 1) << batch.err;
    EXPECT_NE(batch.err.find("row 2 (line 3, \"A name far too long\") refused: the plate is "
                             "larger than its cell of 20 x 10: it reaches X 0 to "),
              std::string::npos)
        << batch.err;
    EXPECT_EQ(MovesOf(ReadFile(folder_ / "sheet.gc")),
              MovesOf(Run(With(kUnitOptions, {"Al"})).out) +
                  MovesOf(Run(With(kUnitOptions, {"Bo"})).out, 20, 0));
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"names.csv", "sheet.gc"}));
}

// One refused invocation. name becomes the test name, status is the exit code (1 for a table that
// cannot be read, 2 for options that do not fit together), and message is the whole error after
// the "scrivafresa-cli: " prefix.
struct RefusalCase {
    std::string name;
    std::string table;
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

class BatchRefusalTest : public BatchTest, public ::testing::WithParamInterface<RefusalCase> {};

// Standard error must be exactly the one message line, and the folder must hold nothing but the
// table.
TEST_P(BatchRefusalTest, IsRefusedWithItsReasonAndNothingWritten) {
    const ProcessResult batch = Batch(GetParam().table, GetParam().arguments);
    EXPECT_EQ(batch.status, GetParam().status);
    EXPECT_EQ(batch.err, "scrivafresa-cli: " + GetParam().message + "\n");
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"names.csv"}));
}

// Default options for refusal cases: one file per row, numbered by {n}, with the row's name as
// text.
const std::vector<std::string> kPlates = {"-o", "{n}.gc", "{name}"};

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRefusalTest,
    ::testing::Values(
        RefusalCase{"NotUtf8", "name\nZo\xEB\n", kPlates, 1,
                    "the table names.csv: the table is not UTF-8 text (line 2); save it from the "
                    "spreadsheet as CSV UTF-8"},
        RefusalCase{"Ragged", "name,last\nA,B\nC\n", kPlates, 1,
                    "the table names.csv: line 3: a row of 1 field, but the header row names 2 "
                    "columns"},
        RefusalCase{"Empty", "", kPlates, 1,
                    "the table names.csv: the table is empty: it needs a header row naming the "
                    "columns"},
        RefusalCase{"OnlyAHeader", "name\n", kPlates, 1,
                    "the table names.csv: the table has no row under its header row"},
        RefusalCase{"UnknownColumn",
                    "name\nA\n",
                    {"-o", "{n}.gc", "{nmae}"},
                    2,
                    "TEXT: no column is called \"nmae\"; the fields are {name}, {n} and {date}"},
        RefusalCase{"UnknownColumnInThePattern",
                    "name\nA\n",
                    {"-o", "{nmae}.gc", "{name}"},
                    2,
                    "the output pattern {nmae}.gc: no column is called \"nmae\"; the fields are "
                    "{name}, {n} and {date}"},
        RefusalCase{"ColumnNamedN", "name,n\nA,1\n", kPlates, 2,
                    "TEXT: the table names a column \"n\", which is the field {n} of every row "
                    "(the serial number); rename the column"},
        RefusalCase{"ColumnNamedDate",
                    "date\n1\n",
                    {"-o", "{n}.gc", "x"},
                    2,
                    "TEXT: the table names a column \"date\", which is the field {date} of every "
                    "row (the date); rename the column"},
        RefusalCase{"PatternWithoutAField",
                    "name\nA\nB\n",
                    {"-o", "plate.gc", "{name}"},
                    2,
                    "the output pattern plate.gc names no field, so every row would overwrite "
                    "one file: put {n} or a column in the file's name"},
        RefusalCase{"FieldInTheFolder",
                    "name\nA\n",
                    {"-o", "{name}/x{n}.gc", "{name}"},
                    2,
                    "the fields of the output pattern belong in the file's name, not in its "
                    "folder: {name}/x{n}.gc"},
        RefusalCase{"NamesEqualAfterReplacement",
                    "name\na/b\na_b\n",
                    {"-o", "{name}", "{name}"},
                    2,
                    "rows 1 and 2 both give the file name \"a_b\": put {n} or another column in "
                    "the output pattern"},
        RefusalCase{"WithoutAPattern",
                    "name\nA\n",
                    {"{name}"},
                    2,
                    "--batch needs -o with a pattern naming each row's file, such as -o "
                    "'plate-{n:04}.gc'"},
        RefusalCase{"SheetWithoutAWorkArea",
                    "name\nA\n",
                    {"--sheet", "2x2", "--pitch", "30x10", "-o", "s.gc", "{name}"},
                    2,
                    "--sheet needs --work-area: the whole sheet must fit the machine"},
        RefusalCase{
            "SheetLargerThanTheWorkArea",
            "name\nA\n",
            {"--work-area", "100x30", "--sheet", "2x4", "--pitch", "30x10", "-o", "s.gc", "{name}"},
            2,
            "--sheet: a sheet of 2 x 4 plates at a pitch of 30 x 10 takes 60 x 40, more "
            "than the work area 100 x 30"},
        RefusalCase{"SheetWithoutAPitch",
                    "name\nA\n",
                    {"--work-area", "100x30", "--sheet", "2x4", "-o", "s.gc", "{name}"},
                    2,
                    "--sheet needs --pitch, the size of a cell"},
        RefusalCase{"SheetFileWithAField",
                    "name\nA\n",
                    {"--work-area", "100x30", "--sheet", "1x1", "--pitch", "9x9", "-o", "s-{n}.gc",
                     "{name}"},
                    2,
                    "--sheet writes one file (and -2, -3, ... after its name for more sheets): "
                    "-o takes a file name without fields, not \"s-{n}.gc\""},
        RefusalCase{
            "SheetGridNotRead",
            "name\nA\n",
            {"--work-area", "100x30", "--sheet", "0x4", "--pitch", "9x9", "-o", "s.gc", "{name}"},
            2,
            "--sheet needs a number of columns and of rows from 1 to 1000 such as 4x10, "
            "not \"0x4\""},
        RefusalCase{"WithSvg",
                    "name\nA\n",
                    {"--svg", "a.svg", "-o", "{n}.gc", "{name}"},
                    2,
                    "--svg draws one program: not with --batch"}),
    [](const auto& info) { return info.param.name; });

// The second row's name is "names.csv", so the pattern {name} would write over the table. This is
// found before the first row's file "x" is written, and the table's bytes stay unchanged.
TEST_F(BatchTest, AnOutputFileThatIsTheTableOrTheFontIsRefusedBeforeAnythingIsWritten) {
    const std::string table = "name\nx\nnames.csv\n";
    const ProcessResult batch = Batch(table, {"-o", "{name}", "{name}"});
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err,
              "scrivafresa-cli: the output file names.csv is --batch names.csv; writing it "
              "would destroy it\n");
    EXPECT_EQ(ReadFile(folder_ / "names.csv"), table);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"names.csv"}));

    // The second sheet's file is the font file.
    fs::copy_file(kDejaVuSans, folder_ / "face-2.ttf");
    // Two rows on a 1 x 1 sheet need two sheets, so -o face.ttf also yields face-2.ttf. That
    // second file is the font, and neither sheet's file may be written.
    WriteFile(folder_ / "names.csv", "name\nA\nB\n");
    const ProcessResult sheet =
        Run(With({"--font-file", "face-2.ttf", "--feed", "300", "--text-height", "5"},
                 {"--batch", "names.csv", "--work-area", "90x90", "--sheet", "1x1", "--pitch",
                  "9x9", "-o", "face.ttf", "{name}"}));
    EXPECT_EQ(sheet.status, 2);
    EXPECT_EQ(sheet.err,
              "scrivafresa-cli: the output file face-2.ttf is --font-file face-2.ttf; writing it "
              "would destroy it\n");
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"face-2.ttf", "names.csv"}));
}

// Runs without kUnitOptions, so no --text-height is given.
TEST_F(BatchTest, NeedsATextHeight) {
    WriteFile(folder_ / "names.csv", "name\nA\n");
    const ProcessResult batch = Run({"--batch", "names.csv", "-o", "{n}.gc", "{name}"});
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err,
              "scrivafresa-cli: --batch needs --text-height: the plates are sized in "
              "program units\n");
    // Option dependencies are refused in the same way outside a batch: --serial-start and --sheet
    // need --batch, and --pitch needs --sheet.
    EXPECT_EQ(Run({"--serial-start", "3", "x"}).err,
              "scrivafresa-cli: --serial-start needs --batch\n");
    EXPECT_EQ(Run({"--sheet", "3x3", "x"}).err, "scrivafresa-cli: --sheet needs --batch\n");
    EXPECT_EQ(Run({"--pitch", "3x3", "x"}).err, "scrivafresa-cli: --pitch needs --sheet\n");
}

TEST_F(BatchTest, ATableLargerThan64MiBIsRefusedUnread) {
    WriteFile(folder_ / "names.csv", "name\nA\n");
    // truncate extends the file to 64 << 20 plus 1 bytes, one byte over 64 MiB, and the new bytes
    // read as zeros; the size alone must refuse the table, with status 1.
    ASSERT_EQ(truncate((folder_ / "names.csv").c_str(), (64 << 20) + 1), 0);
    const ProcessResult batch =
        Run(With(kUnitOptions, {"--batch", "names.csv", "-o", "{n}.gc", "{name}"}));
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, "scrivafresa-cli: the table names.csv is larger than 64 MiB\n");
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"names.csv"}));
}

}  // namespace
}  // namespace scrivafresa
