// libFuzzer target: bytes as a font file.
#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scrivafresa::fuzzing::RunFontFileInput({data, size});
    return 0;
}
