#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generation/text/input_fault.h"
#include "generation/text/text_table.h"

namespace scrivafresa {

// A file name made safe from a filled pattern: "/", NUL and control characters become "_", and
// so does a leading "." or "-" (a hidden file, or one read as an option); an empty name is "_".
std::string SafeFileName(std::string_view name);

// The file of each row of a table, from a pattern of the same fields as the text ({column},
// {n}, {date}): the fields fill the file's name, never its folder.
struct PlateFileNames {
    std::vector<std::string> paths;
    std::string problem;  // why the pattern cannot name the files; no paths then
    InputFault fault;     // the same, as a value
};

// Refused: a pattern that does not read, names no field (every row would overwrite one file)
// or has a field in its folder (it could lead out of it), a name longer than a folder takes,
// and two rows whose names come out the same.
PlateFileNames NamePlateFiles(std::string_view pattern, const TextTable& table,
                              std::int64_t serialStart, std::string_view date);

// A sheet's file: the pattern itself for the first, with "-2", "-3", … before the extension for
// the next ones ("plates.gc", "plates-2.gc"; "plates" and "plates-2" without one).
std::string SheetFileName(std::string_view path, std::size_t sheet);

}  // namespace scrivafresa
