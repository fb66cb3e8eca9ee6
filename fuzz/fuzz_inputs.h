#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace scrivafresa::fuzzing {

// The fuzz targets' entry functions. libFuzzer calls them with generated inputs; the test suite
// calls them with every stored regression input. A fault aborts the process with a message.

// A whole run with real fonts and every option of the command line: an input of kTextRunHeaderSize
// bytes of settings (see text_run_input.cpp for their layout), then the text.
inline constexpr std::size_t kTextRunHeaderSize = 57;
void RunTextInput(std::span<const std::uint8_t> input);

// The bytes of a font file, traced and made into programs with a few texts and styles.
void RunFontFileInput(std::span<const std::uint8_t> input);

// A batch's text template, a tab, its file name pattern, a NUL byte, then the table's bytes.
void RunTableInput(std::span<const std::uint8_t> input);

}  // namespace scrivafresa::fuzzing
