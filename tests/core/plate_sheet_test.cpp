#include "generation/program/plate_sheet.h"

#include <gtest/gtest.h>

#include <string>

namespace scrivafresa {
namespace {

const std::string kHeader = "G90\r\nG94\r\nG21\r\nM3 S1000\r\nG4 P2\r\n";
const std::string kEnd = "M5\r\nM2\r\n";

std::string Plate(const std::string& moves) {
    return kHeader + moves + kEnd;
}

TEST(SheetProgramTest, OneHeaderThenEveryPlatesMovesInPlaceThenOneEnd) {
    SheetProgram sheet(3);
    sheet.Add(Plate("G0 Z2.000\r\nG0 X1.500 Y0.250 \r\nG1 Z-1.000 F300\r\nG1 X-0.500 Y2.000 "
                    "Z-0.359 \r\nG0 Z2.000\r\n"),
              0, 20'000);
    sheet.Add(Plate("G0 Z2.000\r\nG0 X0.000 Y0.000 \r\nG1 Z-1.000 F300\r\nG0 Z2.000\r\n"), 30'500,
              0);
    EXPECT_EQ(sheet.Plates(), 2u);
    EXPECT_EQ(sheet.Text(), kHeader +
                                "G0 Z2.000\r\nG0 X1.500 Y20.250 \r\nG1 Z-1.000 F300\r\n"
                                "G1 X-0.500 Y22.000 Z-0.359 \r\nG0 Z2.000\r\n"
                                "G0 Z2.000\r\nG0 X30.500 Y0.000 \r\nG1 Z-1.000 F300\r\n"
                                "G0 Z2.000\r\n" +
                                kEnd);
}

TEST(SheetProgramTest, PlatesWithNothingToCutLeaveTheHeaderAndEndOfThoseThatHave) {
    SheetProgram sheet(4);
    sheet.Add("G90\r\nG94\r\nG20\r\nM2\r\n", 0, 0);
    EXPECT_EQ(sheet.Text(), "G90\r\nG94\r\nG20\r\nM2\r\n");
    sheet.Add("G90\r\nG94\r\nG20\r\nG0 Z0.1000\r\nG0 X0.1000 Y0.0500 \r\nG0 Z0.1000\r\nM2\r\n",
              10'000, 5);
    EXPECT_EQ(sheet.Text(),
              "G90\r\nG94\r\nG20\r\nG0 Z0.1000\r\nG0 X1.1000 Y0.0505 \r\nG0 Z0.1000\r\nM2\r\n");
}

TEST(SheetProgramTest, APitchInTenThousandthsBecomesTheProgramsSteps) {
    EXPECT_EQ(StepsOfTenThousandths(305'000, 3), 30'500);
    EXPECT_EQ(StepsOfTenThousandths(305'000, 4), 305'000);
    EXPECT_EQ(StepsOfTenThousandths(12'345, 3), 1'235);  // rounded to the program's steps
}

}  // namespace
}  // namespace scrivafresa
