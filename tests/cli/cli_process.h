#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_fonts.h"

namespace scrivafresa::test_support {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::filesystem::path folder;                    // working folder
    std::map<std::string, std::string> environment;  // added to the inherited one
    std::string standardOutput;                      // a file instead of capturing, e.g. /dev/full
    rlim_t fileSizeLimit = 0;  // the largest file it may write in bytes, as `ulimit -f`; 0: any
};

// Runs a program with no standard input and returns its exit status and what it wrote. A
// program that hangs is ended by SIGALRM after five minutes.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options);

// The same in two steps, for a test that acts on the program while it runs.
struct StartedProcess {
    pid_t id = -1;
    ProcessOptions options;
};
StartedProcess StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                            const ProcessOptions& options);
ProcessResult FinishProcess(const StartedProcess& process);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// Each test runs the command line in a fresh folder of its own.
class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ProcessResult Run(const std::vector<std::string>& arguments, ProcessOptions options = {}) const;
    StartedProcess Start(const std::vector<std::string>& arguments,
                         ProcessOptions options = {}) const;

    std::filesystem::path folder_;
};

}  // namespace scrivafresa::test_support
