#pragma once

#include "cli/command_line.h"
#include "generation/paths/outline_source.h"

namespace scrivafresa::cli {

// Engraves one program per row of the request's table with the source the face was resolved
// in, writes them all, and sums up on standard error what was written, left out and refused.
// Returns the exit status: 1 when any row was refused or a file could not be written.
int EngraveBatch(OutlineSource& source, const EngraveRequest& request);

}  // namespace scrivafresa::cli
