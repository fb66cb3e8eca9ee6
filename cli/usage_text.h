#pragma once

#include <string>

namespace scrivafresa::cli {

// What --help prints: every option, its value and its default.
std::string UsageText();

}  // namespace scrivafresa::cli
