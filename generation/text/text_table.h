#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "generation/text/input_fault.h"

namespace scrivafresa {

// The largest table a batch reads: far beyond a plate list, small enough to hold in memory.
inline constexpr std::size_t kMaxTableBytes = 64u << 20;

// A table of texts: a header row naming the columns, then one row per plate, every row as
// long as the header.
struct TextTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    // The line of the file each row starts on, counted from 1, for messages.
    std::vector<std::size_t> rowLines;
    std::string problem;  // why the bytes are no table; the rest is then empty
    InputFault fault;     // the same, as a value
};

// Reads comma-separated values: fields in double quotes may hold commas, line breaks and
// doubled quotes; rows end in CR LF or LF; a byte-order mark at the start is skipped and lines
// with nothing on them are passed over. Refused with a problem: bytes that are not UTF-8, more
// than kMaxTableBytes, no header or no row under it, a row longer or shorter than the header,
// a header column without a name or named twice, a stray quote, a quote never closed.
TextTable ReadTextTable(std::string_view bytes);

}  // namespace scrivafresa
