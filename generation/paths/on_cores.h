#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace scrivafresa {

// Runs `work(j)` for every job j below `jobs`, on up to `threads` threads (0: one per core), the
// calling thread among them; each thread takes the next job left. `work` must keep each job's
// result in that job's own place, so that nothing depends on which thread ran it. Once every job
// is done, the first failure in the jobs' order is thrown again.
template <typename Work>
void RunOnCores(std::size_t jobs, unsigned threads, const Work& work) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::exception_ptr> failures(jobs);
    std::atomic<std::size_t> next{0};
    auto take = [&] {
        for (std::size_t j; (j = next++) < jobs;) {
            try {
                work(j);
            } catch (...) {
                failures[j] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < std::min<std::size_t>(threads, jobs); ++t)
            helpers.emplace_back(take);
        take();
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace scrivafresa
