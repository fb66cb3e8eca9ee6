// What the command line does to the files a user names: a file is never destroyed by being
// named twice, devices and pipes are written into rather than replaced, a replaced file keeps
// what made it the user's, and a run ended by a signal leaves no temporary file behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

namespace fs = std::filesystem;

struct stat StatusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

// Reads everything written into a FIFO, from its first writer to its last.
std::future<std::string> ReadPipeInBackground(const fs::path& fifo) {
    return std::async(std::launch::async, [fifo] { return ReadFile(fifo); });
}

// Lets the reader of a FIFO finish even when the run never wrote into it.
std::string ReadingEnded(std::future<std::string>& read, const fs::path& fifo) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
    return read.get();
}

class FilesTest : public CommandLineTest {
  protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        expected_ = Run({"--font-file", kDejaVuSans, "Hi"}).out;
        ASSERT_FALSE(expected_.empty());
    }
    fs::path MakePipe(const std::string& name) const {
        const fs::path fifo = folder_ / name;
        EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        return fifo;
    }

    std::string expected_;  // the program for "Hi" in the pinned font
};

TEST_F(FilesTest, RefusesNamesThatLeadToTheSameFile) {
    fs::copy_file(kDejaVuSans, folder_ / "font.ttf");
    fs::create_symlink("font.ttf", folder_ / "font-link.ttf");
    WriteFile(folder_ / "out.gc", "old program\r\n");
    fs::create_symlink("out.gc", folder_ / "out-link.gc");
    fs::create_directory(folder_ / "sub");
    const std::string font = ReadFile(folder_ / "font.ttf");

    const std::vector<std::vector<std::string>> cases = {
        {"--font-file", "font.ttf", "-o", "font-link.ttf"},
        {"--font-file", "font-link.ttf", "--svg", "./font.ttf"},
        {"--font-file", "font.ttf", "-o", "out.gc", "--svg", "out-link.gc"},
        {"--font-file", "font.ttf", "-o", "new.gc", "--svg", "sub/../new.gc"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[3] + " " + arguments.back());
        std::vector<std::string> withText = arguments;
        withText.push_back("Hi");
        const ProcessResult r = Run(withText);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
        EXPECT_TRUE(ReadFile(folder_ / "font.ttf") == font);
        EXPECT_EQ(ReadFile(folder_ / "out.gc"), "old program\r\n");
        EXPECT_EQ(FolderEntries(folder_),
                  (std::vector<std::string>{"font-link.ttf", "font.ttf", "out-link.gc", "out.gc",
                                            "sub"}));
    }
}

TEST_F(FilesTest, RefusesAFontFileThatIsAPipeWithoutWaitingForIt) {
    MakePipe("font.ttf");
    const ProcessResult r = Run({"--font-file", "font.ttf", "-o", "out.gc", "Hi"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "scrivafresa-cli: cannot use font file font.ttf: not a regular file\n");
    EXPECT_FALSE(fs::exists(folder_ / "out.gc"));
}

TEST_F(FilesTest, WritesIntoCharacterDevicesWithoutReplacingThem) {
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "/dev/null", "Hi"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(S_ISCHR(StatusOf("/dev/null").st_mode));

    // A device that refuses the bytes is a failed write, reported as one.
    const ProcessResult full = Run({"--font-file", kDejaVuSans, "-o", "/dev/full", "Hi"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "scrivafresa-cli: cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(S_ISCHR(StatusOf("/dev/full").st_mode));
    EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(FilesTest, WritesIntoAPipe) {
    const fs::path fifo = MakePipe("program.gc");
    std::future<std::string> read = ReadPipeInBackground(fifo);
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "program.gc", "Hi"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadingEnded(read, fifo) == expected_);
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"program.gc"});
}

TEST_F(FilesTest, WritesIntoStandardOutputByItsName) {
    // Standard output is a pipe here, as in `scrivafresa-cli -o /dev/stdout ... | sender`.
    const fs::path fifo = MakePipe("standard-output");
    std::future<std::string> read = ReadPipeInBackground(fifo);
    ProcessOptions options;
    options.standardOutput = fifo.string();
    const ProcessResult r =
        Run({"--font-file", kDejaVuSans, "-o", "/dev/stdout", "--svg", "hi.svg", "Hi"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadingEnded(read, fifo) == expected_);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"hi.svg", "standard-output"}));
}

TEST_F(FilesTest, ReplacingDropsSetUserAndGroupIdAndKeepsTheRest) {
    WriteFile(folder_ / "out.gc", "old program\r\n");
    ASSERT_EQ(chmod((folder_ / "out.gc").c_str(), 06750), 0);
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "out.gc", "Hi"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(folder_ / "out.gc") == expected_);
    EXPECT_EQ(StatusOf(folder_ / "out.gc").st_mode & 07777, 0750u);
}

TEST_F(FilesTest, RootReplacingAnotherUsersFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    WriteFile(folder_ / "out.gc", "old program\r\n");
    ASSERT_EQ(chown((folder_ / "out.gc").c_str(), 4242, 4343), 0);
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "out.gc", "Hi"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(folder_ / "out.gc") == expected_);
    const struct stat replaced = StatusOf(folder_ / "out.gc");
    EXPECT_EQ(replaced.st_uid, 4242u);
    EXPECT_EQ(replaced.st_gid, 4343u);
}

TEST_F(FilesTest, WritesNamesUpToTheLongestAFolderHolds) {
    for (const std::size_t length : {248u, 255u}) {
        const std::string name = std::string(length - 3, 'n') + ".gc";
        SCOPED_TRACE(length);
        for (int round = 0; round < 2; ++round) {  // a new file, then replacing it
            const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", name, "Hi"});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(ReadFile(folder_ / name) == expected_);
        }
        EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{name});
        fs::remove(folder_ / name);
    }
}

// A signal that ends a run while it writes its files leaves the old file whole and no
// temporary file. The run is held in its writing deterministically: the program is written
// beside out.gc, then the picture's pipe waits for a reader that never comes.
class EndedBySignal : public FilesTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, RemovesTheTemporaryFileAndKeepsTheOldOne) {
    WriteFile(folder_ / "out.gc", "old program\r\n");
    MakePipe("picture.svg");
    const StartedProcess run =
        Start({"--font-file", kDejaVuSans, "-o", "out.gc", "--svg", "picture.svg", "Hi"});

    bool writing = false;
    for (int wait = 0; wait < 3000 && !writing; ++wait) {
        for (const std::string& name : FolderEntries(folder_))
            writing = writing || name.starts_with(".scrivafresa-");
        if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(writing) << "the run never wrote beside out.gc";
    ASSERT_EQ(kill(run.id, GetParam()), 0);
    const ProcessResult r = FinishProcess(run);

    EXPECT_EQ(r.signal, GetParam()) << r.err;
    EXPECT_EQ(ReadFile(folder_ / "out.gc"), "old program\r\n");
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"out.gc", "picture.svg"}));
}

// Every signal whose default ends the process, whether it comes from a terminal, a job
// controller (SIGHUP, SIGQUIT), a resource limit (SIGXCPU) or another program (SIGUSR1).
INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT,
                                           SIGRTMIN, SIGRTMAX),
                         [](const auto& info) {
                             if (info.param >= SIGRTMIN)
                                 return "RealTime" + std::to_string(info.param - SIGRTMIN);
                             return std::string(sigabbrev_np(info.param));
                         });

// A program that passes the file size limit (`ulimit -f`) fails to be written like any other:
// the run says why, and the old file stays whole with no temporary file beside it.
TEST_F(FilesTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    WriteFile(folder_ / "out.gc", "old program\r\n");
    ProcessOptions options;
    options.fileSizeLimit = expected_.size() / 2;
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "out.gc", "Hi"}, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot write out.gc: File too large"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(folder_ / "out.gc"), "old program\r\n");
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"out.gc"});
}

}  // namespace
}  // namespace scrivafresa
