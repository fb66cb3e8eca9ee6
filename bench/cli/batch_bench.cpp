// A batch of 10,000 name plates ("{first} {last}" from a generated table, one program per row)
// as a whole process, into a folder in memory (tmpfs) and into one on the disk, beside a single
// run of one such text: per_row_ms against single_ms is what the shared glyphs and paths save.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_fonts.h"

namespace {

namespace fs = std::filesystem;
using scrivafresa::test_support::kDejaVuSans;

constexpr int kRows = 10'000;

// Names drawn by a fixed rule, so every run engraves the same table: 20 first names, 16 last
// names, every seventh a double last name.
std::string PlateTable() {
    const char* first[] = {"Anna", "Bruno", "Chiara", "Dario", "Elena", "Fabio", "Giulia",
                           "Hugo", "Irene", "Jonas",  "Karin", "Luca",  "Marta", "Nico",
                           "Olga", "Paolo", "Quinn",  "Rosa",  "Sven",  "Tina"};
    const char* last[] = {"Rossi",  "Berg",   "Moreau",  "Schmidt",  "Novak", "Costa",
                          "Larsen", "Weber",  "Fischer", "Kowalski", "Meyer", "Ricci",
                          "Dubois", "Jansen", "Silva",   "Bianchi"};
    std::string table = "first,last\r\n";
    unsigned state = 12345;
    const auto next = [&state](unsigned count) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % count;
    };
    for (int row = 0; row < kRows; ++row) {
        table += first[next(20)];
        table += ',';
        table += last[next(16)];
        if (row % 7 == 0) table += std::string("-") + last[next(16)];
        table += "\r\n";
    }
    return table;
}

// A folder of its own under `parent`, removed when the benchmark ends.
struct Folder {
    explicit Folder(const fs::path& parent) {
        std::string pattern = (parent / "scrivafresa-batch-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        if (!path.empty()) fs::remove_all(path);
    }
    fs::path path;
};

// Runs the command line with its output and errors thrown away; true when it exits with 0.
bool Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{SCRIVAFRESA_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet < 0 || dup2(quiet, 0) < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

double Seconds(const std::vector<std::string>& arguments, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = Run(arguments) && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The folder in memory, or the disk's when the machine has no /dev/shm.
fs::path MemoryFolder() {
    return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// The disk: SCRIVAFRESA_BENCH_DISK, else the build folder (tmpfs is not a disk).
fs::path DiskFolder() {
    const char* disk = std::getenv("SCRIVAFRESA_BENCH_DISK");
    return disk && *disk ? fs::path(disk) : fs::current_path();
}

void Batch(benchmark::State& state, const std::string& strategy, bool onDisk) {
    Folder work(onDisk ? DiskFolder() : MemoryFolder());
    const fs::path table = work.path / "names.csv";
    std::ofstream(table, std::ios::binary) << PlateTable();
    const std::vector<std::string> options = {"--font-file",   kDejaVuSans, "--feed",     "300",
                                              "--text-height", "8",         "--strategy", strategy};
    std::vector<std::string> batch = options;
    batch.insert(batch.end(),
                 {"--batch", table.string(), "-o",
                  (work.path / "plates" / "plate-{n:05}.gc").string(), "{first} {last}"});
    std::vector<std::string> single = options;
    single.insert(single.end(), {"-o", (work.path / "single.gc").string(), "Giulia Kowalski"});
    bool ok = true;
    double batchSeconds = 0, singleSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(work.path / "plates");
        fs::create_directory(work.path / "plates");
        state.ResumeTiming();
        const double seconds = Seconds(batch, ok);
        state.SetIterationTime(seconds);
        batchSeconds += seconds;
        state.PauseTiming();
        singleSeconds += Seconds(single, ok);
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the command line failed");
    const double runs = static_cast<double>(state.iterations());
    state.counters["seconds"] = batchSeconds / runs;
    state.counters["per_row_ms"] = batchSeconds / runs / kRows * 1000;
    state.counters["single_ms"] = singleSeconds / runs * 1000;
    state.counters["row_vs_single"] = batchSeconds / kRows / singleSeconds;
}

BENCHMARK_CAPTURE(Batch, outline_tmpfs, std::string("outline"), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Batch, outline_disk, std::string("outline"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Batch, vcarve_tmpfs, std::string("vcarve"), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Batch, vcarve_disk, std::string("vcarve"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
