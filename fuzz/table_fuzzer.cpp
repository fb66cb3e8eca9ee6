// libFuzzer target: bytes as a batch's text, file name pattern and table.
#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scrivafresa::fuzzing::RunTableInput({data, size});
    return 0;
}
