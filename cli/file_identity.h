#pragma once

#include <string>

#include "cli/command_line.h"

namespace scrivafresa::cli {

// One line naming two of the request's files (font file, program, picture) that are one and
// the same file on the disk, however they are spelled; empty when all are distinct. Writing
// one would destroy the other, so such a request is refused before anything is written.
std::string FilesNamedTwice(const EngraveRequest& request);

}  // namespace scrivafresa::cli
