#include "generation/program/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace scrivafresa {
namespace {

struct NumberCase {
    std::string text;
    std::int32_t expected;
};

class ReadWholeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadWholeNumberTest, ReadsTheLeadingWholeNumber) {
    EXPECT_EQ(ReadWholeNumber(GetParam().text), GetParam().expected)
        << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeNumberTest,
    ::testing::Values(
        NumberCase{"2", 2}, NumberCase{"-1", -1}, NumberCase{"+7", 7}, NumberCase{"", 0},
        NumberCase{"abc", 0}, NumberCase{"-", 0}, NumberCase{"+-3", 0}, NumberCase{"2mm", 2},
        NumberCase{"1.5", 1}, NumberCase{"2.9", 2}, NumberCase{" -1", -1},
        NumberCase{"\t\n\v\f\r 7x", 7}, NumberCase{"0012", 12}, NumberCase{"- 5", 0},
        // A byte of 128 or more is no blank, even where a code page calls it one.
        NumberCase{"\xA0"
                   "5",
                   0},
        NumberCase{"\xC2\xA0"
                   "5",
                   0},
        NumberCase{"2147483647", 2147483647}, NumberCase{"-2147483648", -2147483647 - 1},
        // Beyond 32 bits the reading stays at the limit of its sign rather than wrapping.
        NumberCase{"2147483648", 2147483647}, NumberCase{"99999999999999999999", 2147483647},
        NumberCase{"4294967298", 2147483647}, NumberCase{"-2147483649", -2147483647 - 1},
        NumberCase{"-99999999999999999999mm", -2147483647 - 1}));

// The strict readings that the command line and the window's controller settings share: the
// same text is the same number, or refused, in both.
struct StrictCase {
    std::string text;
    std::optional<std::int64_t> whole;  // within the 32-bit range
    std::optional<std::int64_t> rate;   // thousandths
    std::optional<double> angle;        // within 10 to 170
};

class StrictReadingTest : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictReadingTest, ReadsTheWholeTextOrNothing) {
    const StrictCase& c = GetParam();
    EXPECT_EQ(ReadStrictWhole(c.text, -2147483648LL, 2147483647LL), c.whole);
    EXPECT_EQ(ReadRate(c.text), c.rate);
    EXPECT_EQ(ReadDecimal(c.text, 10'000, 170'000), c.angle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictReadingTest,
    ::testing::Values(StrictCase{"2", 2, 2'000, std::nullopt}, StrictCase{"-1", -1, {}, {}},
                      StrictCase{"+7", 7, {}, {}}, StrictCase{"", {}, {}, {}},
                      StrictCase{"2mm", {}, {}, {}}, StrictCase{" 2", {}, {}, {}},
                      StrictCase{"1.5", {}, 1'500, {}}, StrictCase{"12.345", {}, 12'345, 12.345},
                      StrictCase{"12.3456", {}, {}, {}}, StrictCase{"12.", {}, {}, {}},
                      StrictCase{".5", {}, {}, {}}, StrictCase{"0", 0, {}, {}},
                      StrictCase{"1000000", 1'000'000, 1'000'000'000, {}},
                      StrictCase{"1000000.001", {}, {}, {}}, StrictCase{"170", 170, 170'000, 170},
                      StrictCase{"2147483648", {}, {}, {}},
                      StrictCase{"-2147483648", -2147483648LL, {}, {}}));

}  // namespace
}  // namespace scrivafresa
