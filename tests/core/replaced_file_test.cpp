// Replacing a file for a user who is not root: what they may not write stays as it is, and a
// group they cannot keep gains nothing. Run as root, the set-up gives files away and the
// replacing happens in a child process that becomes the user "nobody".
#include "generation/output/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace scrivafresa {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class ReplacedFileAsAUser : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "only root can act as another user";
        }
        std::string pattern = (fs::temp_directory_path() / "scrivafresa-replace-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // Anyone may create files here, as in a shared folder.
        ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
        file_ = folder_ / "program.gc";
        std::ofstream(file_, std::ios::binary) << "old";
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // The exit status of `replace` run as nobody: 0 for true, 1 for false.
    static int AsNobody(const std::function<bool()>& replace) {
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
            _exit(replace() ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(ReplacedFileAsAUser, AFileTheUserMayNotWriteIsRefusedAndKept) {
    ASSERT_EQ(chown(file_.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    const std::string path = file_.string();
    EXPECT_EQ(AsNobody([&] {
                  ReplacedFile file(path);
                  return !file.Write("new") && file.Failure() == FileFailure::Create &&
                         file.Problem() == "cannot write " + path + ": Permission denied";
              }),
              0);
    EXPECT_EQ(Read(file_), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(ReplacedFileAsAUser, AGroupThatCannotBeKeptGainsNothingBeyondOthers) {
    // The user owns the file, but its group is one they do not belong to.
    ASSERT_EQ(chown(file_.c_str(), kNobody, 4343), 0);
    ASSERT_EQ(chmod(file_.c_str(), 0664), 0);
    const std::string path = file_.string();
    EXPECT_EQ(AsNobody([&] {
                  ReplacedFile file(path);
                  return file.Write("new") && file.Commit();
              }),
              0);
    EXPECT_EQ(Read(file_), "new");
    struct stat replaced {};
    ASSERT_EQ(stat(file_.c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_uid, kNobody);
    EXPECT_EQ(replaced.st_gid, kNobody);
    EXPECT_EQ(replaced.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace scrivafresa
