// Each iteration starts the command line as its own process and waits for it, so the time
// is what a script sees and the peak memory is the process's own resident set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_fonts.h"

namespace {

using scrivafresa::test_support::kDejaVuSans;
using scrivafresa::test_support::kUMing;

std::string Repeated(const std::string& unit, std::size_t characters, std::size_t unitCharacters) {
    std::string text;
    for (std::size_t n = 0; n < characters; n += unitCharacters) text += unit;
    // Cut back to whole characters: every unit's characters have the same byte length here.
    const std::size_t bytesPerCharacter = unit.size() / unitCharacters;
    text.resize(characters * bytesPerCharacter);
    return text;
}

const std::string kLatin = Repeated("The quick brown fox jumps over the lazy dog. ", 255, 45);
const std::string kChinese = Repeated("雕刻文字", 85, 4);

struct Finished {
    bool ok = false;
    long peakKiB = 0;
    double cpuSeconds = 0;  // user and system time of the process
};

// The command line measured: this build's, or another's named by SCRIVAFRESA_BENCH_CLI (to
// set two commits side by side on one machine).
std::string CommandLine() {
    const char* other = std::getenv("SCRIVAFRESA_BENCH_CLI");
    return other && *other ? other : SCRIVAFRESA_CLI;
}

// `standardOutput`, when given, is the file the process's standard output goes to (created or
// truncated), as a shell's `>` would; otherwise it goes to /dev/null.
Finished RunOnce(const std::vector<std::string>& arguments,
                 const std::string& program = CommandLine(),
                 const std::string& standardOutput = {}) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        const int out = standardOutput.empty()
                            ? quiet
                            : open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (quiet < 0 || out < 0 || dup2(quiet, 0) < 0 || dup2(out, 1) < 0 || dup2(quiet, 2) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return {};
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss,
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void EngraveInAProcess(benchmark::State& state, std::vector<std::string> arguments) {
    const std::filesystem::path output = std::filesystem::temp_directory_path() /
                                         ("scrivafresa-bench-" + std::to_string(getpid()) + ".gc");
    arguments.insert(arguments.begin(), {"-o", output.string()});
    long peakKiB = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Finished run = RunOnce(arguments);
        const auto end = std::chrono::steady_clock::now();
        if (!run.ok) {
            state.SkipWithError("the command line failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    std::filesystem::remove(output);
}

}  // namespace

BENCHMARK_CAPTURE(EngraveInAProcess, latin_255_font_file,
                  {"--font-file", kDejaVuSans, "--height", "-200", kLatin})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, chinese_85_font_file,
                  {"--font-file", kUMing, "--height", "-200", kChinese})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Matching by name loads fontconfig's configuration and caches first.
BENCHMARK_CAPTURE(EngraveInAProcess, latin_255_font_name,
                  {"--font", "Verdana", "--height", "-200", kLatin})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, chinese_85_font_name,
                  {"--font", "AR PL UMing CN", "--height", "-200", kChinese})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The window's case: a Chinese text in the default face, drawn from the fallback face.
BENCHMARK_CAPTURE(EngraveInAProcess, chinese_85_fallback_from_verdana,
                  {"--font", "Verdana", "--height", "-200", kChinese})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The strategies that cut paths, on distinct characters (no glyph repeated) and repeated text.
const std::string kDistinctCjk =
    "雕刻文字的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着"
    "去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看山水火木金土春夏";
const std::string kTenCjk = kDistinctCjk.substr(0, 10 * 3);

BENCHMARK_CAPTURE(EngraveInAProcess, outline_hello_world_font_file,
                  {"--font-file", kDejaVuSans, "--height", "-48", "Hello, World!"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, outline_hello_world_font_name,
                  {"--font", "DejaVu Sans", "--height", "-48", "Hello, World!"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, vcarve_hello_world_font_file,
                  {"--strategy", "vcarve", "--font-file", kDejaVuSans, "--height", "-48",
                   "Hello, World!"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, vcarve_hello_world_font_name,
                  {"--strategy", "vcarve", "--font", "DejaVu Sans", "--height", "-48",
                   "Hello, World!"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, vcarve_10_distinct_cjk,
                  {"--strategy", "vcarve", "--font-file", kUMing, "--height", "-200", kTenCjk})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, vcarve_85_distinct_cjk,
                  {"--strategy", "vcarve", "--font-file", kUMing, "--height", "-200", kDistinctCjk})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, vcarve_85_repeated_cjk,
                  {"--strategy", "vcarve", "--font-file", kUMing, "--height", "-200", kChinese})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The window's V-carve case: 104 distinct characters in its own font, Verdana at 36 points
// (48 pixels), drawn from the fallback face. Compare with bench_window's
// BM_GenerateVCarve_Distinct104_Verdana48.
const std::string kDistinct104Cjk = kDistinctCjk + "风雨花草鸟鱼虫马牛羊猫狗龙虎象鹿熊兔鸡";
BENCHMARK_CAPTURE(EngraveInAProcess, vcarve_104_distinct_cjk_verdana_48,
                  {"--strategy", "vcarve", "--font", "Verdana", "--height", "-48", kDistinct104Cjk})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, centerline_hello_world_font_file,
                  {"--strategy", "centerline", "--font-file", kDejaVuSans, "--height", "-48",
                   "Hello, World!"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, centerline_10_distinct_cjk,
                  {"--strategy", "centerline", "--font-file", kUMing, "--height", "-200", kTenCjk})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngraveInAProcess, centerline_85_distinct_cjk,
                  {"--strategy", "centerline", "--font-file", kUMing, "--height", "-200",
                   kDistinctCjk})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The outline run against its floor (bench/cli/outline_floor.cpp: FreeType loads, flattens and
// prints the same points, nothing else), alternately, so that all see the same machine. The floor
// writes its file plainly, so the like-for-like run is the command line printing its program to
// standard output redirected to a file: its time is the benchmark's; `ratio` is its time over the
// floor's, and `cpu_ratio` the same for processor time (user and system), which a busy machine
// disturbs less. The command line writing with `-o` (a temporary file flushed to the disk and then
// put in the target's place) is timed beside them: `o_ms`, `o_ratio` and `o_cpu_ratio`.
void OutlineAgainstFloor(benchmark::State& state, const std::string& text) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string output =
        (folder / ("scrivafresa-bench-" + std::to_string(getpid()) + ".gc")).string();
    const std::string printed =
        (folder / ("scrivafresa-printed-" + std::to_string(getpid()) + ".gc")).string();
    const std::string floorOutput =
        (folder / ("scrivafresa-floor-" + std::to_string(getpid()) + ".gc")).string();
    struct Spent {
        double seconds = 0;
        double cpuSeconds = 0;
    };
    Spent cli, replaced, floor;
    auto timed = [](const std::vector<std::string>& arguments, const std::string& program,
                    Spent& spent, const std::string& standardOutput = {}) {
        const auto start = std::chrono::steady_clock::now();
        const Finished run = RunOnce(arguments, program, standardOutput);
        const double taken =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        spent.seconds += taken;
        spent.cpuSeconds += run.cpuSeconds;
        return run.ok ? taken : -1.0;
    };
    const std::vector<std::string> run{"--font-file", kUMing, "--height", "-200", text};
    std::vector<std::string> runToFile = run;
    runToFile.insert(runToFile.begin(), {"-o", output});
    for (auto _ : state) {
        const double taken = timed(run, CommandLine(), cli, printed);
        if (taken < 0 || timed(runToFile, CommandLine(), replaced) < 0 ||
            timed({kUMing, "200", text, floorOutput}, OUTLINE_FLOOR, floor) < 0) {
            state.SkipWithError("the command line or the floor failed");
            break;
        }
        state.SetIterationTime(taken);
    }
    const double runs = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    auto over = [](double part, double whole) { return whole > 0 ? part / whole : 0; };
    state.counters["floor_ms"] = 1000 * floor.seconds / runs;
    state.counters["cpu_ms"] = 1000 * cli.cpuSeconds / runs;
    state.counters["floor_cpu_ms"] = 1000 * floor.cpuSeconds / runs;
    state.counters["ratio"] = over(cli.seconds, floor.seconds);
    state.counters["cpu_ratio"] = over(cli.cpuSeconds, floor.cpuSeconds);
    state.counters["o_ms"] = 1000 * replaced.seconds / runs;
    state.counters["o_ratio"] = over(replaced.seconds, floor.seconds);
    state.counters["o_cpu_ratio"] = over(replaced.cpuSeconds, floor.cpuSeconds);
    std::filesystem::remove(output);
    std::filesystem::remove(printed);
    std::filesystem::remove(floorOutput);
}

BENCHMARK_CAPTURE(OutlineAgainstFloor, outline_85_cjk_repeated, kChinese)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OutlineAgainstFloor, outline_85_cjk_distinct, kDistinctCjk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
