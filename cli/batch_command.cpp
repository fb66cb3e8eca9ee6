#include "cli/batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/engraving_command.h"
#include "cli/file_identity.h"
#include "cli/problem_text.h"
#include "cli/progress_line.h"
#include "generation/output/plate_batch.h"
#include "generation/output/plate_files.h"
#include "generation/paths/text_paths.h"
#include "generation/program/job_figures.h"
#include "generation/text/text_table.h"
#include "generation/text/text_template.h"

namespace scrivafresa::cli {
namespace {

int Say(int status, const std::string& message) {
    std::fprintf(stderr, "scrivafresa-cli: %s\n", message.c_str());
    return status;
}

// The table file's bytes, or why it cannot be read; one past the largest table is read at most.
bool ReadTableFile(const std::string& path, std::string& bytes, std::string& problem) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        problem = "cannot read the table " + path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        problem = "cannot read the table " + path + ": not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxTableBytes) {
        close(fd);
        problem = "the table " + path + " is larger than " + std::to_string(kMaxTableBytes >> 20) +
                  " MiB";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    const int error = errno;
    close(fd);
    if (got != bytes.size()) {
        problem = "cannot read the table " + path + ": " +
                  (got < bytes.size() && error != 0 ? std::strerror(error) : "it changed");
        return false;
    }
    return true;
}

// "row 3 (line 4, "Anna Berg")": where a row is in the table and what it reads.
std::string RowName(const TextTable& table, const PlateNote& note) {
    return "row " + std::to_string(note.row + 1) + " (line " +
           std::to_string(table.rowLines[note.row]) + ", " + Quoted(note.text) + ")";
}

}  // namespace

int EngraveBatch(OutlineSource& source, const EngraveRequest& request) {
    std::string bytes, problem;
    if (!ReadTableFile(*request.batchFile, bytes, problem)) return Say(kExitFailed, problem);
    const TextTable table = ReadTextTable(bytes);
    bytes = std::string();
    if (!table.problem.empty())
        return Say(kExitFailed, "the table " + *request.batchFile + ": " + table.problem);
    const PlatePlan plan =
        request.sheet ? PlanSheetPlates(table, request.text, request.serialStart, TodayText())
                      : PlanPlates(table, request.text, *request.outputFile, request.serialStart,
                                   TodayText());
    if (!plan.problem.empty()) return Say(kExitUsage, plan.problem);
    std::vector<std::string> outputs = plan.files;
    if (request.sheet) {
        const std::size_t cells = static_cast<std::size_t>(request.sheet->columns) *
                                  static_cast<std::size_t>(request.sheet->rows);
        for (std::size_t sheet = 1; sheet <= (plan.texts.size() + cells - 1) / cells; ++sheet)
            outputs.push_back(SheetFileName(*request.outputFile, sheet));
    }
    for (const auto& [option, path] :
         {std::pair<const char*, std::optional<std::string>>{"--batch", request.batchFile},
          {"--font-file", request.fontFile}})
        if (path)
            if (std::string problem = OutputNamedAsInput(outputs, option, *path); !problem.empty())
                return Say(kExitUsage, problem);

    PlateJob job;
    job.font = request.font;
    job.settings = request.settings;
    job.strategy = request.strategy;
    job.controller = request.controller;
    job.order = request.order;
    job.layout = request.layout;
    job.workArea = request.workArea;
    TextPaths paths;
    ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1);
    const auto shown = [&](std::size_t done, std::size_t total) { return progress(done, total); };
    const PlateSummary summary =
        request.sheet ? EngraveSheets(source, paths, plan, *request.outputFile, *request.sheet, job,
                                      EngravedTextProblem, shown)
                      : EngravePlates(source, paths, plan, job, EngravedTextProblem, shown);
    progress.Finish();

    for (const PlateNote& note : summary.notes) {
        if (!note.refused.empty())
            Say(kExitDone, RowName(table, note) + " refused: " + note.refused);
        else
            Say(kExitDone,
                RowName(table, note) + ": " +
                    LeftOutNotice(note.charactersLeftOut, note.text, note.unreadableCharacters));
    }
    std::string total =
        std::to_string(summary.written) + " of " + std::to_string(plan.texts.size()) +
        (request.sheet ? " plates written on " + std::to_string(summary.sheets.size()) +
                             (summary.sheets.size() == 1 ? " sheet" : " sheets")
                       : " programs written");
    if (summary.refused > 0)
        total += ", " + std::to_string(summary.refused) +
                 (summary.refused == 1 ? " row refused" : " rows refused");
    if (!summary.problem.empty()) {
        Say(kExitDone, summary.problem);
        return Say(kExitFailed, total);
    }
    Say(kExitDone, total);
    return summary.refused > 0 ? kExitFailed : kExitDone;
}

}  // namespace scrivafresa::cli
