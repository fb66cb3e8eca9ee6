#include "generation/output/plate_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generation/output/replaced_file.h"

namespace scrivafresa {
namespace {

namespace fs = std::filesystem;

struct SafeCase {
    std::string name;
    std::string given;
    std::string safe;
};

class SafeFileNameTest : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeFileNameTest, ReplacesWhatAFileNameMustNotHold) {
    EXPECT_EQ(SafeFileName(GetParam().given), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeFileNameTest,
    ::testing::Values(SafeCase{"Plain", "plate-0001.gc", "plate-0001.gc"},
                      SafeCase{"Slash", "a/b/c", "a_b_c"},
                      SafeCase{"Nul", std::string("a\0b", 3), "a_b"},
                      SafeCase{"ControlCharacters", "a\tb\nc\x7F", "a_b_c_"},
                      SafeCase{"SecondBlockOfControls", "a\xC2\x85z", "a_z"},
                      SafeCase{"LatinIsKept", "Zo\xC3\xAB \xC3\x85", "Zo\xC3\xAB \xC3\x85"},
                      SafeCase{"LeadingDot", "..", "_."}, SafeCase{"LeadingDash", "-rf", "_rf"},
                      SafeCase{"Empty", "", "_"}),
    [](const auto& info) { return info.param.name; });

TextTable Table(std::vector<std::vector<std::string>> rows) {
    TextTable table;
    table.columns = {"name"};
    table.rows = std::move(rows);
    return table;
}

TEST(NamePlateFilesTest, FillsTheNameAndKeepsTheFolder) {
    const PlateFileNames names =
        NamePlateFiles("out/{n:02}-{name}.gc", Table({{"Al"}, {"B/o"}}), 7, "2026-12-13");
    ASSERT_EQ(names.problem, "");
    EXPECT_EQ(names.paths, (std::vector<std::string>{"out/07-Al.gc", "out/08-B_o.gc"}));
}

TEST(NamePlateFilesTest, RefusesANameTooLongForAFolder) {
    const PlateFileNames names =
        NamePlateFiles("{name}.gc", Table({{"a"}, {std::string(253, 'b')}}), 1, "");
    EXPECT_EQ(names.problem, "row 2 gives a file name of 256 bytes; a folder takes at most 255");
    EXPECT_TRUE(names.paths.empty());
    EXPECT_EQ(names.fault.kind, InputFault::Kind::NameTooLong);
    EXPECT_EQ(names.fault.line, 2u);
    EXPECT_EQ(names.fault.count, 256u);
}

TEST(NamePlateFilesTest, RefusesADateAloneForMoreThanOneRow) {
    const PlateFileNames names =
        NamePlateFiles("{date}.gc", Table({{"a"}, {"b"}}), 1, "2026-12-13");
    EXPECT_EQ(names.problem,
              "rows 1 and 2 both give the file name \"2026-12-13.gc\": put {n} or another column "
              "in the output pattern");
    EXPECT_EQ(names.fault.kind, InputFault::Kind::SameName);
    EXPECT_EQ(names.fault.name, "2026-12-13.gc");
}

struct SheetCase {
    std::string path;
    std::size_t sheet;
    std::string name;
};

class SheetFileNameTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetFileNameTest, NumbersTheSheetsAfterTheFirstBeforeTheExtension) {
    EXPECT_EQ(SheetFileName(GetParam().path, GetParam().sheet), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetFileNameTest,
                         ::testing::Values(SheetCase{"plates.gc", 1, "plates.gc"},
                                           SheetCase{"plates.gc", 2, "plates-2.gc"},
                                           SheetCase{"out/plates.v1.gc", 3, "out/plates.v1-3.gc"},
                                           SheetCase{"plates", 2, "plates-2"},
                                           SheetCase{"my.dir/plates", 2, "my.dir/plates-2"},
                                           SheetCase{".plates", 2, ".plates-2"}));

class ReplacedFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "scrivafresa-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    std::string Path(int i) const { return (folder_ / (std::to_string(i) + ".gc")).string(); }

    fs::path folder_;
};

TEST_F(ReplacedFilesTest, NoFileHasItsNameBeforeAllAreWrittenThenAllDo) {
    std::ofstream(Path(1)) << "old";
    ReplacedFiles files(20);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(files.Write(Path(i), "program " + std::to_string(i)));
    EXPECT_EQ(Read("1.gc"), "old");
    EXPECT_EQ(Entries().size(), 21u);  // 20 temporary files and the old one
    ASSERT_TRUE(files.Commit());
    EXPECT_EQ(files.Committed(), 20u);
    EXPECT_EQ(Entries().size(), 20u);
    EXPECT_EQ(Read("1.gc"), "program 1");
    EXPECT_EQ(Read("19.gc"), "program 19");
}

TEST_F(ReplacedFilesTest, AFailedWriteRemovesEveryTemporaryFileAndReplacesNothing) {
    std::ofstream(Path(0)) << "old";
    fs::create_directory(Path(3));
    {
        ReplacedFiles files(5);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(files.Write(Path(i), "new"));
        EXPECT_FALSE(files.Write(Path(3), "new"));
        EXPECT_FALSE(files.Write(Path(4), "new"));
        EXPECT_FALSE(files.Commit());
        EXPECT_EQ(files.Committed(), 0u);
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"0.gc", "3.gc"}));
    EXPECT_EQ(Read("0.gc"), "old");
}

// Far more files than the single files' own list of temporaries holds, so that the batch's
// list is what the signal handler walks.
TEST_F(ReplacedFilesTest, ASignalRemovesEveryTemporaryFileOfTheBatch) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacedFiles files(100);
        for (int i = 0; i < 100; ++i)
            if (!files.Write(Path(i), "new")) _exit(3);
        raise(SIGTERM);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace scrivafresa
