#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace scrivafresa::cli {

// One line naming two of the request's files (font file, program, picture) that are one and
// the same file on the disk, however they are spelled; empty when all are distinct. Writing
// one would destroy the other, so such a request is refused before anything is written.
std::string FilesNamedTwice(const EngraveRequest& request);

// Whether the name leads to something that is there and is not a plain file (a device, a pipe,
// a folder), or names a device.
bool IsDeviceOrPipe(const std::string& path);

// One line naming the first of `outputs` that is the same file on the disk as `path`, given
// with `option` (the table of a batch, the font file), or empty: a batch must not write over
// what it reads.
std::string OutputNamedAsInput(const std::vector<std::string>& outputs, const char* option,
                               const std::string& path);

}  // namespace scrivafresa::cli
