#include "cli/progress_line.h"

#include <utility>

namespace scrivafresa::cli {

ProgressLine::ProgressLine(std::FILE* out, bool terminal, std::function<Clock::time_point()> now)
    : out_(out), terminal_(terminal), now_(std::move(now)), start_(now_()) {}

bool ProgressLine::operator()(std::size_t done, std::size_t total) {
    const Clock::time_point now = now_();
    if (now - start_ < std::chrono::seconds(1)) return true;
    const auto gap = terminal_ ? Clock::duration(std::chrono::milliseconds(100))
                               : Clock::duration(std::chrono::seconds(1));
    // The last count is always shown once, so that the line ends where the batch did.
    if (shown_ && (done == lastDone_ || (now - last_ < gap && done < total))) return true;
    last_ = now;
    lastDone_ = done;
    shown_ = true;
    std::fprintf(out_, "%sscrivafresa-cli: %zu of %zu plates%s", terminal_ ? "\r" : "", done, total,
                 terminal_ ? "" : "\n");
    std::fflush(out_);
    return true;
}

void ProgressLine::Finish() {
    if (shown_ && terminal_) std::fputc('\n', out_);
}

}  // namespace scrivafresa::cli
