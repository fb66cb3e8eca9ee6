#include "cli/file_identity.h"

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace scrivafresa::cli {
namespace {

// Where a name leads: the file's device and inode, through links. A name that does not exist
// yet is its folder's device and inode and its last component, which is the file that writing
// it would create.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // only for a file that does not exist yet
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat file {};
    if (stat(path.c_str(), &file) == 0) return FileIdentity{file.st_dev, file.st_ino, {}};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || stat(folder.c_str(), &file) != 0) return std::nullopt;
    return FileIdentity{file.st_dev, file.st_ino, name};
}

struct NamedFile {
    const char* option;
    std::string path;
    std::optional<FileIdentity> identity;
};

}  // namespace

std::string FilesNamedTwice(const EngraveRequest& request) {
    std::vector<NamedFile> files;
    if (request.fontFile) files.push_back({"--font-file", *request.fontFile, {}});
    if (request.outputFile) files.push_back({"-o", *request.outputFile, {}});
    if (request.svgFile) files.push_back({"--svg", *request.svgFile, {}});
    if (request.clearFile) files.push_back({"--clear-tool's program", *request.clearFile, {}});
    for (NamedFile& file : files) file.identity = IdentityOf(file.path);
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (files[i].identity && files[i].identity == files[j].identity)
                return std::string(files[i].option) + " " + files[i].path + " and " +
                       files[j].option + " " + files[j].path +
                       " name the same file; writing one would destroy the other";
        }
    }
    return {};
}

bool IsDeviceOrPipe(const std::string& path) {
    // /dev/stdout may lead to a plain file that the shell redirected it to, but replacing it
    // would take the name from under the shell.
    if (path.starts_with("/dev/") || path.starts_with("/proc/")) return true;
    struct stat file {};
    return stat(path.c_str(), &file) == 0 && !S_ISREG(file.st_mode);
}

std::string OutputNamedAsInput(const std::vector<std::string>& outputs, const char* option,
                               const std::string& path) {
    struct stat input {};
    if (stat(path.c_str(), &input) != 0) return {};
    for (const std::string& output : outputs) {
        struct stat file {};
        if (stat(output.c_str(), &file) == 0 && file.st_dev == input.st_dev &&
            file.st_ino == input.st_ino)
            return "the output file " + output + " is " + option + " " + path +
                   "; writing it would destroy it";
    }
    return {};
}

}  // namespace scrivafresa::cli
