#include "generation/paths/on_cores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace scrivafresa {
namespace {

// Every job runs once, however many threads there are against jobs.
TEST(OnCoresTest, RunsEveryJobOnce) {
    for (unsigned threads : {0u, 1u, 2u, 8u})
        for (std::size_t jobs : {0u, 1u, 3u, 100u}) {
            std::vector<std::atomic<int>> runs(jobs);
            RunOnCores(jobs, threads, [&](std::size_t j) { ++runs[j]; });
            for (std::size_t j = 0; j < jobs; ++j)
                EXPECT_EQ(runs[j], 1) << "job " << j << " of " << jobs << ", " << threads;
        }
}

// A failing job stops none of the others, and the first failure in the jobs' order is the one
// thrown, whichever thread met it first.
TEST(OnCoresTest, ThrowsTheFirstFailureInTheJobsOrderOnceAllAreDone) {
    for (unsigned threads : {1u, 4u}) {
        std::vector<std::atomic<int>> runs(50);
        try {
            RunOnCores(runs.size(), threads, [&](std::size_t j) {
                ++runs[j];
                if (j == 7 || j == 31) throw std::runtime_error("job " + std::to_string(j));
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "job 7");
        }
        for (const std::atomic<int>& n : runs) EXPECT_EQ(n, 1);
    }
}

}  // namespace
}  // namespace scrivafresa
