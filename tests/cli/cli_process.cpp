/*
 * Runs the command line as a child process in a test's own folder and collects what it leaves
 * behind. StartProcess forks and prepares the child, sending its standard output and error into
 * hidden files in that folder. FinishProcess waits for the child, decodes how it ended, and reads
 * and then deletes those files. Both sides derive the capture paths from options.folder, so
 * FinishProcess must get the options the child was started with. CommandLineTest gives each test a
 * fresh temporary folder and removes it afterwards.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace scrivafresa::test_support {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
    return FinishProcess(StartProcess(program, arguments, options));
}

StartedProcess StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                            const ProcessOptions& options) {
    // The capture files live in the working folder, so they are listed by FolderEntries while the
    // child runs; FinishProcess removes them.
    const std::filesystem::path outPath = options.folder / ".captured-out";
    const std::filesystem::path errPath = options.folder / ".captured-err";
    const std::string outTarget =
        options.standardOutput.empty() ? outPath.string() : options.standardOutput;

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the buffers of words, so words must not grow after this point or the
    // pointers go stale.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables;
    // An inherited variable that options.environment also names is dropped, so the given value
    // replaces it instead of appearing twice.
    for (char** v = environ; *v; ++v) {
        const std::string variable = *v;
        if (!options.environment.contains(variable.substr(0, variable.find('='))))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : options.environment) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls until exec. The signals a test sends end the program as
        // they would from a terminal, whatever the test runner ignores; a hang ends the program
        // instead of the test run.
        for (int s = 1; s < NSIG; ++s)
            if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
        // Blocked signals stay blocked across execve, so the mask is emptied as well as the
        // handlers reset.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.fileSizeLimit > 0) {
            // The soft and hard limits are equal, so the program cannot raise its own limit.
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        // The alarm survives execve, and SIGALRM, left at its default, ends the program after 300
        // seconds.
        alarm(300);
        const int in = open("/dev/null", O_RDONLY);
        // Opening a FIFO for writing blocks until it has a reader, so tests start their reader
        // before running.
        const int out = open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Any setup failure exits with 127, the same status a program could return itself.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(options.folder.c_str()) != 0)
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return {child, options};
}

ProcessResult FinishProcess(const StartedProcess& process) {
    const std::filesystem::path outPath = process.options.folder / ".captured-out";
    const std::filesystem::path errPath = process.options.folder / ".captured-err";
    ProcessResult result;
    int status = 0;
    // A failed fork or wait gives the default result: status -1, signal 0 and no output.
    if (process.id < 0 || waitpid(process.id, &status, 0) != process.id) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Output sent to standardOutput is not read back, so out stays empty.
    if (process.options.standardOutput.empty()) result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void CommandLineTest::SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "scrivafresa-cli-test-XXXXXX").string();
    // mkdtemp fills in the X's in place. If it fails, the assertion leaves folder_ empty, and
    // TearDown checks for that.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
}

void CommandLineTest::TearDown() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

ProcessResult CommandLineTest::Run(const std::vector<std::string>& arguments,
                                   ProcessOptions options) const {
    // The caller's folder is always replaced, so every run works in the test's own folder.
    options.folder = folder_;
    return RunProcess(SCRIVAFRESA_CLI, arguments, options);
}

StartedProcess CommandLineTest::Start(const std::vector<std::string>& arguments,
                                      ProcessOptions options) const {
    options.folder = folder_;
    return StartProcess(SCRIVAFRESA_CLI, arguments, options);
}

}  // namespace scrivafresa::test_support
