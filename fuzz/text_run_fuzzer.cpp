// libFuzzer target: whole runs with real fonts (see text_run_input.cpp for the input's layout).
#include <cstdlib>

#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts are matched with the project's configuration unless one is given.
    setenv("FONTCONFIG_FILE", SCRIVAFRESA_FONTCONFIG_FILE, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scrivafresa::fuzzing::RunTextInput({data, size});
    return 0;
}
