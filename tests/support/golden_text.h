#pragma once

// Compares a program or picture with its golden copy and, when they part, names the first line
// where they do, so that a failure shows the change rather than only that there is one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace scrivafresa::test_support {

// The lines of a text without their line feeds; a carriage return stays part of its line.
inline std::vector<std::string_view> GoldenLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A line as C would spell it, so that a carriage return or a tab that differs can be seen.
inline std::string QuotedLine(std::string_view line) {
    std::string quoted = "\"";
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Success when `actual` is `expected` byte for byte; otherwise a failure naming `file`, the
// first line that differs with both versions of it, or which text goes on past the other.
inline ::testing::AssertionResult SameAsGolden(std::string_view file, std::string_view expected,
                                               std::string_view actual) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const std::vector<std::string_view> want = GoldenLines(expected);
    const std::vector<std::string_view> got = GoldenLines(actual);
    const std::size_t common = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (want[i] == got[i]) continue;
        const auto column =
            std::mismatch(want[i].begin(), want[i].end(), got[i].begin(), got[i].end()).first -
            want[i].begin();
        return ::testing::AssertionFailure()
               << file << " differs first at line " << i + 1 << ", column " << column + 1
               << "\n  expected: " << QuotedLine(want[i]) << "\n  actual:   " << QuotedLine(got[i]);
    }
    if (want.size() == got.size()) {
        return ::testing::AssertionFailure()
               << file << " differs only in its last line break: the "
               << (expected.ends_with('\n') ? "expected" : "actual") << " text ends with one";
    }
    const bool actualLonger = got.size() > want.size();
    const std::vector<std::string_view>& longer = actualLonger ? got : want;
    return ::testing::AssertionFailure()
           << file << (common == 0 ? " differs from its start" : " differs after line ")
           << (common == 0 ? std::string() : std::to_string(common)) << ": the "
           << (actualLonger ? "actual" : "expected") << " text has more lines (" << longer.size()
           << " against " << common << "), the first of them line " << common + 1 << ": "
           << QuotedLine(longer[common]);
}

}  // namespace scrivafresa::test_support
