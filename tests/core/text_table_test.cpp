#include "generation/text/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrivafresa {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct TableCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> columns;
    Rows rows;
};

class ReadTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ReadTableTest, ReadsColumnsAndRows) {
    const TextTable table = ReadTextTable(GetParam().bytes);
    ASSERT_EQ(table.problem, "");
    EXPECT_EQ(table.columns, GetParam().columns);
    EXPECT_EQ(table.rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTableTest,
    ::testing::Values(
        TableCase{"CrLf",
                  "first,last\r\nAnna,Berg\r\nLi,Wei\r\n",
                  {"first", "last"},
                  Rows{{"Anna", "Berg"}, {"Li", "Wei"}}},
        TableCase{"LfWithoutLastBreak", "name\nAnna\nBo", {"name"}, Rows{{"Anna"}, {"Bo"}}},
        TableCase{"ByteOrderMark", "\xEF\xBB\xBFname\nZo\xC3\xAB\n", {"name"}, Rows{{"Zoë"}}},
        TableCase{"QuotedComma", "a,b\n\"Berg, Anna\",x\n", {"a", "b"}, Rows{{"Berg, Anna", "x"}}},
        TableCase{"DoubledQuote", "a\n\"say \"\"hi\"\"\"\n", {"a"}, Rows{{"say \"hi\""}}},
        TableCase{"QuotedLineBreaks",
                  "a,b\n\"one\r\ntwo\",\"x\ny\"\n",
                  {"a", "b"},
                  Rows{{"one\r\ntwo", "x\ny"}}},
        TableCase{"EmptyFields", "a,b,c\n,\"\",\n", {"a", "b", "c"}, Rows{{"", "", ""}}},
        TableCase{"BlankLinesPassedOver", "a\n\nx\r\n\r\ny\n\n", {"a"}, Rows{{"x"}, {"y"}}},
        TableCase{"CjkNames", "名字\n王小明\n", {"名字"}, Rows{{"王小明"}}}),
    [](const auto& info) { return info.param.name; });

struct RefusalCase {
    std::string name;
    std::string bytes;
    std::string problem;
    InputFault::Kind kind;
    std::size_t line = 0;
};

class RefuseTableTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefuseTableTest, NamesWhatIsWrongAndGivesNoRows) {
    const TextTable table = ReadTextTable(GetParam().bytes);
    EXPECT_EQ(table.problem, GetParam().problem);
    EXPECT_EQ(table.fault.kind, GetParam().kind);
    EXPECT_EQ(table.fault.line, GetParam().line);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_TRUE(table.columns.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefuseTableTest,
    ::testing::Values(
        RefusalCase{"Empty", "", "the table is empty: it needs a header row naming the columns",
                    InputFault::Kind::Empty, 0},
        RefusalCase{"OnlyBlankLines", "\r\n\n",
                    "the table is empty: it needs a header row naming the columns",
                    InputFault::Kind::Empty, 0},
        RefusalCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF",
                    "the table is empty: it needs a header row naming the columns",
                    InputFault::Kind::Empty, 0},
        RefusalCase{"OnlyTheHeader", "first,last\n", "the table has no row under its header row",
                    InputFault::Kind::NoRows, 0},
        RefusalCase{"Latin1", "name\nAnna\nZo\xEB\n",
                    "the table is not UTF-8 text (line 3); save it from the spreadsheet as CSV "
                    "UTF-8",
                    InputFault::Kind::NotUtf8, 3},
        RefusalCase{"RowTooShort", "a,b\nx,y\nz\n",
                    "line 3: a row of 1 field, but the header row names 2 columns",
                    InputFault::Kind::Ragged, 3},
        RefusalCase{"RowTooLong", "a\n\"x\ny\",z\n",
                    "line 2: a row of 2 fields, but the header row names 1 column",
                    InputFault::Kind::Ragged, 2},
        RefusalCase{"QuoteNeverClosed", "a\nx\n\"open\n",
                    "the quoted field opened on line 3 is never closed",
                    InputFault::Kind::QuoteNeverClosed, 3},
        RefusalCase{"StrayQuote", "a\nsay \"hi\"\n",
                    "line 2: a quote inside a field that does not start with one (put the field "
                    "in quotes and write the quote twice)",
                    InputFault::Kind::StrayQuote, 2},
        RefusalCase{"TextAfterClosingQuote", "a\n\"x\"y\n",
                    "line 2: text after the closing quote of a field (a quote inside a quoted "
                    "field is written twice: \"\")",
                    InputFault::Kind::TextAfterQuote, 2},
        RefusalCase{"UnnamedColumn", "a,,c\n1,2,3\n", "column 2 of the header row has no name",
                    InputFault::Kind::UnnamedColumn, 0},
        RefusalCase{"ColumnNamedTwice", "a,b,a\n1,2,3\n", "the header row names two columns \"a\"",
                    InputFault::Kind::ColumnTwice, 0}),
    [](const auto& info) { return info.param.name; });

TEST(ReadTableSizeTest, ATableLargerThanTheLimitIsRefusedWithoutBeingRead) {
    std::string bytes = "a\n";
    bytes.resize(kMaxTableBytes + 1, 'x');
    EXPECT_EQ(ReadTextTable(bytes).problem, "the table is larger than 64 MiB");
    bytes.resize(kMaxTableBytes);
    EXPECT_EQ(ReadTextTable(bytes).problem, "");
}

TEST(ReadTableLinesTest, EachRowKnowsTheLineItStartsOn) {
    const TextTable table = ReadTextTable("a\n\"x\ny\"\n\nz\n");
    EXPECT_EQ(table.rowLines, (std::vector<std::size_t>{2, 5}));
}

}  // namespace
}  // namespace scrivafresa
