// Replays every stored input of the fuzz targets: a fault aborts the test, as it stopped the
// fuzzer that found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_inputs.h"

namespace scrivafresa {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzFolder = SCRIVAFRESA_FUZZ_DIR;

struct StoredInput {
    std::string name;  // the test's name, from the folder and the file
    fs::path file;
};

void PrintTo(const StoredInput& input, std::ostream* os) {
    *os << input.file.filename().string();
}

// The files of the given folders, notes (README) left out, in a stable order.
std::vector<StoredInput> InputsIn(std::initializer_list<const char*> folders) {
    std::vector<StoredInput> inputs;
    for (const char* folder : folders) {
        std::error_code error;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(kFuzzFolder / folder, error)) {
            const std::string file = entry.path().filename().string();
            if (!entry.is_regular_file() || file.starts_with(".") || file.starts_with("README"))
                continue;
            std::string name = std::string(folder) + "_" + file;
            std::replace_if(
                name.begin(), name.end(),
                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
            inputs.push_back({name, entry.path()});
        }
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const StoredInput& a, const StoredInput& b) { return a.name < b.name; });
    return inputs;
}

std::vector<std::uint8_t> BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string NameOf(const ::testing::TestParamInfo<StoredInput>& info) {
    return info.param.name;
}

class TextRunInput : public ::testing::TestWithParam<StoredInput> {};

TEST_P(TextRunInput, RunsWithoutFault) {
    const std::vector<std::uint8_t> bytes = BytesOf(GetParam().file);
    ASSERT_GE(bytes.size(), fuzzing::kTextRunHeaderSize) << "too short to hold the settings";
    fuzzing::RunTextInput(bytes);
}

INSTANTIATE_TEST_SUITE_P(Stored, TextRunInput,
                         ::testing::ValuesIn(InputsIn({"seeds/text_run", "regressions/text_run"})),
                         NameOf);

class FontFileInput : public ::testing::TestWithParam<StoredInput> {};

TEST_P(FontFileInput, RunsWithoutFault) {
    fuzzing::RunFontFileInput(BytesOf(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, FontFileInput,
    ::testing::ValuesIn(InputsIn({"seeds/font_file", "regressions/font_file"})), NameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FontFileInput);

class TableInput : public ::testing::TestWithParam<StoredInput> {};

TEST_P(TableInput, RunsWithoutFault) {
    fuzzing::RunTableInput(BytesOf(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Stored, TableInput,
                         ::testing::ValuesIn(InputsIn({"seeds/table", "regressions/table"})),
                         NameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TableInput);

}  // namespace
}  // namespace scrivafresa
