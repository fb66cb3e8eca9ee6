#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace scrivafresa::cli {
namespace {

using namespace std::chrono_literals;

// What the progress line writes for a batch whose row `i` is reached at `times[i]` (ms).
std::string Shown(bool terminal, const std::vector<int>& times) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ProgressLine::Clock::time_point now{};
    {
        ProgressLine line(out, terminal, [&now] { return now; });
        for (std::size_t i = 0; i < times.size(); ++i) {
            now = ProgressLine::Clock::time_point{} + std::chrono::milliseconds(times[i]);
            line(i, times.size() - 1);
        }
        line.Finish();
    }
    std::fclose(out);
    std::string shown(text, size);
    std::free(text);
    return shown;
}

TEST(ProgressLineTest, AQuickBatchShowsNothing) {
    EXPECT_EQ(Shown(true, {0, 300, 999}), "");
    EXPECT_EQ(Shown(false, {0, 300, 999}), "");
}

TEST(ProgressLineTest, OnATerminalTheLineIsRedrawnInPlaceThenEnded) {
    EXPECT_EQ(Shown(true, {0, 1000, 1050, 1200, 1210}),
              "\rscrivafresa-cli: 1 of 4 plates\rscrivafresa-cli: 3 of 4 plates"
              "\rscrivafresa-cli: 4 of 4 plates\n");
}

TEST(ProgressLineTest, ElsewherePlainLinesAtMostOnceASecondAndTheLast) {
    EXPECT_EQ(Shown(false, {0, 1000, 1500, 2100, 2200}),
              "scrivafresa-cli: 1 of 4 plates\nscrivafresa-cli: 3 of 4 plates\n"
              "scrivafresa-cli: 4 of 4 plates\n");
}

}  // namespace
}  // namespace scrivafresa::cli
