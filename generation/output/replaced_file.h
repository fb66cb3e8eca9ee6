#pragma once

#include <string>
#include <string_view>

namespace scrivafresa {

// Which step of writing a file went wrong, for fronts that name failures their own way.
enum class FileFailure {
    None,
    Create,   // the file could not be created or opened for writing
    Write,    // the content could not be written in full
    Replace,  // the complete content could not take the old file's place
};

// What to do with a pipe that nobody reads yet: a command line waits as `cp` does, a window
// must not freeze.
enum class PipeWithoutReader { Wait, Refuse };

// A file that is given new content safely. A regular file (or a name that does not exist yet)
// gets its new content beside it under a short temporary name, which only takes the file's place
// on Commit(): a failed write never leaves a partial file, an existing file keeps its content
// until the new one is complete, and the temporary file is removed when the process is ended by
// a signal (SIGINT, SIGTERM, SIGQUIT, SIGUSR1 and the like; past the file size limit the write
// fails instead of SIGXFSZ ending it). The new file keeps the old one's permissions without
// set-user-ID and set-group-ID, and, when the process may, its owner and group. A link is written
// through to the file it names. A character device or a pipe (/dev/null, /dev/stdout, a FIFO) is
// written into directly: there is nothing to replace. An existing file that may not be written,
// a folder, a block device or a socket is refused.
class ReplacedFile {
  public:
    explicit ReplacedFile(std::string path,
                          PipeWithoutReader pipeWithoutReader = PipeWithoutReader::Wait);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Writes the whole content; false with Problem() and Failure() set on failure.
    bool Write(std::string_view content);
    // Puts the written content in the file's place; false with Problem() and Failure() set.
    bool Commit();

    const std::string& Problem() const { return problem_; }
    FileFailure Failure() const { return failure_; }

  private:
    bool Fail(FileFailure failure, const std::string& what, int error);
    bool FailPlainly(FileFailure failure, const std::string& problem);
    bool WriteInto(int descriptor, std::string_view content);
    bool WriteBeside(std::string_view content);
    void DropTemporary();

    std::string path_;    // as the user named it, for messages
    std::string target_;  // the file actually replaced: a link's target
    PipeWithoutReader pipeWithoutReader_;
    int temporarySlot_ = -1;  // where the temporary name is kept for the signal handler
    std::string temporary_;
    // The file being replaced, when there is one: its permissions and owner carry over.
    bool exists_ = false;
    unsigned mode_ = 0;
    unsigned owner_ = 0;
    unsigned group_ = 0;
    bool direct_ = false;  // written into a device or a pipe: nothing to commit
    std::string problem_;
    FileFailure failure_ = FileFailure::None;
};

}  // namespace scrivafresa
