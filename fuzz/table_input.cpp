// A table of texts with a text template and a file name pattern, as a batch reads them.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_inputs.h"
#include "generation/output/plate_files.h"
#include "generation/text/text_table.h"
#include "generation/text/text_template.h"

namespace scrivafresa::fuzzing {
namespace {

[[noreturn]] void TableFault(const std::string& what) {
    std::fprintf(stderr, "table fault: %s\n", what.c_str());
    std::abort();
}

// The rows filled and named are capped, so that one input stays quick.
constexpr std::size_t kMostRows = 2000;

void CheckTable(const TextTable& table) {
    if (table.problem.empty() != (table.fault.kind == InputFault::Kind::None))
        TableFault("a problem without its fault, or a fault without its problem");
    if (!table.problem.empty()) {
        if (!table.columns.empty() || !table.rows.empty()) TableFault("a refused table has rows");
        return;
    }
    if (table.columns.empty() || table.rows.empty()) TableFault("a table without rows read");
    if (table.rowLines.size() != table.rows.size()) TableFault("a row without its line");
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        if (table.rows[row].size() != table.columns.size()) TableFault("a ragged row read");
        if (row > 0 && table.rowLines[row] <= table.rowLines[row - 1])
            TableFault("rows out of line order");
    }
}

void CheckNames(const PlateFileNames& names, std::string_view pattern, const TextTable& table) {
    if (names.problem.empty() != (names.fault.kind == InputFault::Kind::None))
        TableFault("a file problem without its fault, or a fault without its problem");
    if (!names.problem.empty()) return;
    if (names.paths.size() != table.rows.size()) TableFault("a row without its file");
    const std::size_t slash = pattern.rfind('/');
    const std::string folder =
        slash == std::string_view::npos ? "" : std::string(pattern.substr(0, slash + 1));
    std::set<std::string> seen;
    for (const std::string& path : names.paths) {
        if (!path.starts_with(folder)) TableFault("a file outside the pattern's folder");
        const std::string name = path.substr(folder.size());
        if (name.empty() || name.front() == '.' || name.front() == '-')
            TableFault("an empty, hidden or option-like file name: " + name);
        for (const char c : name)
            if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                TableFault("an unsafe byte in a file name");
        if (!seen.insert(path).second) TableFault("two rows named the same file");
    }
}

}  // namespace

void RunTableInput(std::span<const std::uint8_t> input) {
    const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
    // TEXT, a tab, the pattern, a NUL, then the table.
    const std::size_t end = bytes.find('\0');
    const std::string_view head = bytes.substr(0, end);
    const std::string_view tableBytes =
        end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    const std::size_t tab = head.find('\t');
    const std::string_view text = head.substr(0, tab);
    const std::string_view pattern =
        tab == std::string_view::npos ? std::string_view{"{n}.gc"} : head.substr(tab + 1);

    TextTable table = ReadTextTable(tableBytes);
    CheckTable(table);
    if (!table.problem.empty()) return;
    if (table.rows.size() > kMostRows) {
        table.rows.resize(kMostRows);
        table.rowLines.resize(kMostRows);
    }
    const TextTemplate filled(text, table.columns);
    if (filled.Problem().empty() != (filled.Fault().kind == InputFault::Kind::None))
        TableFault("a template problem without its fault, or the other way");
    if (filled.Problem().empty())
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            filled.Fill(table.rows[row], static_cast<std::int64_t>(row) + 1, "2026-12-13");
    CheckNames(NamePlateFiles(pattern, table, 1, "2026-12-13"), pattern, table);
}

}  // namespace scrivafresa::fuzzing
