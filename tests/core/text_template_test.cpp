#include "generation/text/text_template.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace scrivafresa {
namespace {

const std::vector<std::string> kColumns = {"first", "last", "first name"};
const std::vector<std::string> kRow = {"Anna", "Berg", "Anna Maria"};

struct FillCase {
    std::string name;
    std::string text;
    std::int64_t serial;
    std::string filled;
};

class FillTemplateTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTemplateTest, FillsEveryFieldOfTheRow) {
    const TextTemplate text(GetParam().text, kColumns);
    ASSERT_EQ(text.Problem(), "");
    EXPECT_EQ(text.Fill(kRow, GetParam().serial, "2026-12-13"), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillTemplateTest,
    ::testing::Values(FillCase{"Columns", "{first} {last}", 1, "Anna Berg"},
                      FillCase{"ColumnWithABlank", "{first name}!", 1, "Anna Maria!"},
                      FillCase{"Serial", "#{n}", 7, "#7"},
                      FillCase{"SerialWithZeros", "{n:04}", 7, "0007"},
                      FillCase{"SerialWithBlanks", "{n:4}", 7, "   7"},
                      FillCase{"SerialWiderThanItsWidth", "{n:02}", 12345, "12345"},
                      FillCase{"Date", "{date}", 1, "2026-12-13"},
                      FillCase{"Braces", "{{{first}}} }}{{", 1, "{Anna} }{"},
                      FillCase{"NoField", "plate", 3, "plate"}, FillCase{"Empty", "", 3, ""}),
    [](const auto& info) { return info.param.name; });

struct ProblemCase {
    std::string name;
    std::string text;
    std::vector<std::string> columns;
    std::string problem;
    InputFault::Kind kind;
    std::string faultName;
};

class TemplateProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(TemplateProblemTest, IsRefusedWithItsReason) {
    const TextTemplate text(GetParam().text, GetParam().columns);
    EXPECT_EQ(text.Problem(), GetParam().problem);
    EXPECT_EQ(text.Fault().kind, GetParam().kind);
    EXPECT_EQ(text.Fault().name, GetParam().faultName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateProblemTest,
    ::testing::Values(
        ProblemCase{"UnknownColumn", "{frist} {last}", kColumns,
                    "no column is called \"frist\"; the fields are {first}, {last}, {first name}, "
                    "{n} and {date}",
                    InputFault::Kind::UnknownColumn, "frist"},
        ProblemCase{"ColumnsAreCaseSensitive",
                    "{First}",
                    {"first"},
                    "no column is called \"First\"; the fields are {first}, {n} and {date}",
                    InputFault::Kind::UnknownColumn,
                    "First"},
        ProblemCase{"EmptyField",
                    "{}",
                    {"first"},
                    "no column is called \"\"; the fields are {first}, {n} and {date}",
                    InputFault::Kind::UnknownColumn,
                    ""},
        ProblemCase{"Unclosed", "{first", kColumns,
                    "a \"{\" without its \"}\" (write \"{{\" for a brace)",
                    InputFault::Kind::UnclosedBrace, ""},
        ProblemCase{"LoneClosing", "a}b", kColumns, "a lone \"}\" (write \"}}\" for a brace)",
                    InputFault::Kind::LoneBrace, ""},
        ProblemCase{"WidthOnAColumn", "{first:04}", kColumns, "{first:04}: only {n} takes a width",
                    InputFault::Kind::WidthOnColumn, "first:04"},
        ProblemCase{"WidthNotANumber", "{n:x}", kColumns,
                    "{n:x} needs a width from 1 to 20, such as {n:04} (zeros) or {n:4}",
                    InputFault::Kind::BadWidth, "x"},
        ProblemCase{"WidthTooLarge", "{n:021}", kColumns,
                    "{n:021} needs a width from 1 to 20, such as {n:04} (zeros) or {n:4}",
                    InputFault::Kind::BadWidth, "021"},
        ProblemCase{"ColumnNamedN",
                    "{first}",
                    {"first", "n"},
                    "the table names a column \"n\", which is the field {n} of every row (the "
                    "serial number); rename the column",
                    InputFault::Kind::ReservedColumn,
                    "n"},
        ProblemCase{"ColumnNamedDate",
                    "plate",
                    {"date"},
                    "the table names a column \"date\", which is the field {date} of every row "
                    "(the date); rename the column",
                    InputFault::Kind::ReservedColumn,
                    "date"}),
    [](const auto& info) { return info.param.name; });

TEST(TemplateFieldsTest, KnowsWhetherItNamesAnyField) {
    EXPECT_FALSE(TextTemplate("plate {{n}}.gc", kColumns).NamesAnyField());
    EXPECT_TRUE(TextTemplate("plate {n}.gc", kColumns).NamesAnyField());
    EXPECT_TRUE(TextTemplate("{date}", kColumns).NamesAnyField());
}

TEST(TodayTextTest, IsAnIsoDate) {
    EXPECT_TRUE(std::regex_match(TodayText(), std::regex("[0-9]{4}-[01][0-9]-[0-3][0-9]")));
}

}  // namespace
}  // namespace scrivafresa
