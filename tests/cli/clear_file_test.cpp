// The end mill's program of a plug is named after the V-bit's: ".clear" before the extension
// of its last component, or after a name without one.
#include <gtest/gtest.h>

#include <string>

#include "cli/command_line.h"

namespace scrivafresa::cli {
namespace {

struct NameCase {
    std::string output, clear;
};

class ClearProgramName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ClearProgramName, PutsClearBeforeTheExtension) {
    EXPECT_EQ(ClearProgramFile(GetParam().output), GetParam().clear);
}

INSTANTIATE_TEST_SUITE_P(Names, ClearProgramName,
                         ::testing::Values(NameCase{"plug.gc", "plug.clear.gc"},
                                           NameCase{"plug", "plug.clear"},
                                           NameCase{"jobs/sign.v2.nc", "jobs/sign.v2.clear.nc"},
                                           NameCase{"jobs.v2/plug", "jobs.v2/plug.clear"},
                                           NameCase{".plug", ".plug.clear"},
                                           NameCase{"/tmp/.plug.gc", "/tmp/.plug.clear.gc"}));

}  // namespace
}  // namespace scrivafresa::cli
