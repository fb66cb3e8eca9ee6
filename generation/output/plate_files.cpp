#include "generation/output/plate_files.h"

#include <unordered_map>

#include "generation/text/text_template.h"

namespace scrivafresa {
namespace {

// The longest name a Linux folder takes, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

bool IsUnsafeByte(unsigned char byte) {
    return byte == '/' || byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string SafeFileName(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // U+0080 to U+009F, the second block of control characters, are C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < name.size() &&
            static_cast<unsigned char>(name[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(name[i + 1]) >= 0x80) {
            safe.push_back('_');
            ++i;
            continue;
        }
        safe.push_back(IsUnsafeByte(byte) ? '_' : name[i]);
    }
    if (safe.empty()) return "_";
    if (safe.front() == '.' || safe.front() == '-') safe.front() = '_';
    return safe;
}

PlateFileNames NamePlateFiles(std::string_view pattern, const TextTable& table,
                              std::int64_t serialStart, std::string_view date) {
    PlateFileNames names;
    const std::size_t slash = pattern.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : pattern.substr(0, slash + 1);
    const std::string_view name =
        slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
    if (folder.find_first_of("{}") != std::string_view::npos) {
        names.problem =
            "the fields of the output pattern belong in the file's name, not in its "
            "folder: " +
            std::string(pattern);
        names.fault.kind = InputFault::Kind::FieldInFolder;
        return names;
    }
    const TextTemplate fileName(name, table.columns);
    if (!fileName.Problem().empty()) {
        names.problem = "the output pattern " + std::string(pattern) + ": " + fileName.Problem();
        names.fault = fileName.Fault();
        return names;
    }
    if (!fileName.NamesAnyField()) {
        names.problem = "the output pattern " + std::string(pattern) +
                        " names no field, so every row would overwrite one file: put {n} or a "
                        "column in the file's name";
        names.fault.kind = InputFault::Kind::NoField;
        return names;
    }
    std::unordered_map<std::string, std::size_t> rowOf;
    names.paths.reserve(table.rows.size());
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        std::string file = SafeFileName(
            fileName.Fill(table.rows[row], serialStart + static_cast<std::int64_t>(row), date));
        if (file.size() > kMaxNameBytes) {
            names = {};
            names.problem = "row " + std::to_string(row + 1) + " gives a file name of " +
                            std::to_string(file.size()) + " bytes; a folder takes at most " +
                            std::to_string(kMaxNameBytes);
            names.fault = {InputFault::Kind::NameTooLong, row + 1, file.size(), 0, {}};
            return names;
        }
        if (const auto [it, added] = rowOf.try_emplace(file, row); !added) {
            const std::string problem = "rows " + std::to_string(it->second + 1) + " and " +
                                        std::to_string(row + 1) + " both give the file name \"" +
                                        file +
                                        "\": put {n} or another column in the output pattern";
            names = {};
            names.problem = problem;
            names.fault = {InputFault::Kind::SameName, it->second + 1, row + 1, 0, file};
            return names;
        }
        names.paths.push_back(std::string(folder) + file);
    }
    return names;
}

std::string SheetFileName(std::string_view path, std::size_t sheet) {
    if (sheet <= 1) return std::string(path);
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // A dot that starts the name hides a file; it is no extension.
    if (dot == std::string_view::npos || dot <= nameStart) dot = path.size();
    return std::string(path.substr(0, dot)) + "-" + std::to_string(sheet) +
           std::string(path.substr(dot));
}

}  // namespace scrivafresa
