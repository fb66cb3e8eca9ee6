// Writes the crafted fonts into a folder, as seeds for the font file fuzz target.
#include <cstdio>
#include <filesystem>

#include "tests/support/crafted_font.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    namespace fonts = scrivafresa::test_support;
    const std::filesystem::path folder = argv[1];
    fonts::WriteFont(fonts::HugeAdvanceFont(), folder / "crafted_huge_advances");
    // Enough curves to reach the extreme control points, few enough for quick runs.
    fonts::WriteFont(fonts::ManyConicsFont(64), folder / "crafted_many_conics");
    return 0;
}
