#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>

namespace scrivafresa::cli {

// The progress of a batch on standard error, once it has taken a second: redrawn in place
// ("\r") at most ten times a second on a terminal, a plain line at most once a second otherwise.
class ProgressLine {
  public:
    using Clock = std::chrono::steady_clock;

    // `now` tells the time (tests give their own); `out` is where the lines go.
    ProgressLine(std::FILE* out, bool terminal,
                 std::function<Clock::time_point()> now = Clock::now);

    // Shows `done` of `total` plates when it is time; always true (a batch on the command line
    // is stopped by a signal, not by its progress).
    bool operator()(std::size_t done, std::size_t total);
    // Ends the line redrawn in place, so that what follows starts on a line of its own.
    void Finish();

  private:
    std::FILE* out_;
    bool terminal_;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_, last_;
    bool shown_ = false;
    std::size_t lastDone_ = 0;
};

}  // namespace scrivafresa::cli
