#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

struct BatchTemporaries;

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
    friend class ReplacedFiles;
    ReplacedFile(std::string path, BatchTemporaries& list);

    bool Fail(FileFailure failure, const std::string& what, int error);
    bool FailPlainly(FileFailure failure, const std::string& problem);
    bool WriteInto(int descriptor, std::string_view content);
    bool WriteBeside(std::string_view content);
    void DropTemporary();
    void ForgetOwnTemporary();

    std::string path_;    // as the user named it, for messages
    std::string target_;  // the file actually replaced: a link's target
    PipeWithoutReader pipeWithoutReader_;
    int temporarySlot_ = -1;  // where the temporary name is kept for the signal handler
    // A file of a batch: its temporary name is kept in the batch's list, and the batch puts it
    // on the disk with all the others before any takes its name.
    BatchTemporaries* list_ = nullptr;
    std::size_t listIndex_ = 0;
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

// Many files given new content together, as a batch of programs is written: each is written
// under a temporary name beside it as ReplacedFile does, then one sync of the file system puts
// them all on the disk, and only then does each take its name, so every file is complete before
// it has its name, for the price of one sync instead of one per file. Until Commit(), nothing
// has its name; a failure or a signal removes every temporary file. One batch at a time is kept
// for the signal handler; the temporaries of a second are removed only by its destructor.
class ReplacedFiles {
  public:
    // `most`: how many files the batch will write at most.
    explicit ReplacedFiles(std::size_t most);
    ~ReplacedFiles();
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    // Writes one file's content under its temporary name; false with Problem() set, after which
    // the batch writes nothing more.
    bool Write(std::string path, std::string_view content);
    // Syncs, then gives every written file its name in the order written; false with Problem()
    // set, when the files from Committed() on keep their old content.
    bool Commit();

    std::size_t Written() const { return files_.size(); }
    std::size_t Committed() const { return committed_; }
    const std::string& Problem() const { return problem_; }

  private:
    std::unique_ptr<BatchTemporaries> list_;
    std::vector<std::unique_ptr<ReplacedFile>> files_;
    std::size_t committed_ = 0;
    std::string problem_;
};

}  // namespace scrivafresa
