#include "generation/output/replaced_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace scrivafresa {

// The list of a batch's temporary files, read by the signal handler: names are added in
// storage reserved up front, so that what the handler walks never moves.
struct BatchTemporaries {
    std::vector<std::string> names;
    std::unique_ptr<std::atomic<bool>[]> live;
    std::atomic<std::size_t> count{0};
};

namespace {

// The temporary files that exist right now, kept where a signal handler can reach them: a
// process ended by a signal must not leave one behind. These are the signals whose default
// ends the process without a fault of its own: the standard ones and every real-time one.
constexpr int kStandardEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE,
                                          SIGALRM, SIGUSR1,   SIGUSR2, SIGXCPU, SIGXFSZ,
                                          SIGABRT, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
constexpr int kMostSignals = 64 + static_cast<int>(std::size(kStandardEndingSignals));

struct SignalList {
    int signals[kMostSignals] = {};
    int count = 0;
};

SignalList EndingSignalList() {
    SignalList list;
    for (int signal : kStandardEndingSignals) list.signals[list.count++] = signal;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && list.count < kMostSignals; ++signal)
        list.signals[list.count++] = signal;
    return list;
}

const SignalList kEnding = EndingSignalList();

struct TemporarySlot {
    std::atomic<bool> used{false};
    char name[PATH_MAX] = {};
};

TemporarySlot temporaries[8];
struct sigaction previousActions[kMostSignals];
std::atomic<bool> handlerInstalled[kMostSignals];
std::mutex slotsMutex;

std::atomic<BatchTemporaries*> batchTemporaries{nullptr};

void RemoveTemporariesAndEnd(int signal) {
    for (TemporarySlot& slot : temporaries)
        if (slot.used.load()) unlink(slot.name);
    if (const BatchTemporaries* batch = batchTemporaries.load()) {
        const std::size_t count = batch->count.load();
        for (std::size_t i = 0; i < count; ++i)
            if (batch->live[i].load()) unlink(batch->names[i].c_str());
    }
    // The signal then does what it would have done without us, usually ending the process.
    for (int i = 0; i < kEnding.count; ++i) {
        if (kEnding.signals[i] == signal && handlerInstalled[i].exchange(false)) {
            sigaction(signal, &previousActions[i], nullptr);
            raise(signal);
        }
    }
}

// Blocks the ending signals on this thread while a temporary file is created and kept, so
// that no signal falls between the two.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int i = 0; i < kEnding.count; ++i) sigaddset(&set, kEnding.signals[i]);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

void InstallHandlers() {
    for (int s = 0; s < kEnding.count; ++s) {
        if (handlerInstalled[s].load()) continue;
        struct sigaction current {};
        if (sigaction(kEnding.signals[s], nullptr, &current) != 0) continue;
        // A signal the process ignores does not end it: nothing to clean up.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveTemporariesAndEnd;
        // Past the file size limit the write fails with EFBIG instead, so that the run
        // says why, removes the file and keeps the old one as after any failed write.
        if (kEnding.signals[s] == SIGXFSZ) ours.sa_handler = SIG_IGN;
        sigemptyset(&ours.sa_mask);
        for (int other = 0; other < kEnding.count; ++other)
            sigaddset(&ours.sa_mask, kEnding.signals[other]);
        previousActions[s] = current;
        if (sigaction(kEnding.signals[s], &ours, nullptr) == 0) handlerInstalled[s].store(true);
    }
}

// Puts the previous actions back once no temporary file is kept. Called with the mutex held.
void RestoreHandlersWhenIdle() {
    for (const TemporarySlot& slot : temporaries)
        if (slot.used.load()) return;
    if (batchTemporaries.load()) return;
    for (int s = 0; s < kEnding.count; ++s)
        if (handlerInstalled[s].exchange(false))
            sigaction(kEnding.signals[s], &previousActions[s], nullptr);
}

// Returns the slot that keeps `name`, or -1 when none is free or the name is too long (the
// file is then written all the same, only not removed by a signal).
int KeepTemporary(const std::string& name) {
    const std::lock_guard<std::mutex> lock(slotsMutex);
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < static_cast<int>(std::size(temporaries)); ++i) {
        TemporarySlot& slot = temporaries[i];
        if (slot.used.load()) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.used.store(true);
        InstallHandlers();
        return i;
    }
    return -1;
}

void ForgetTemporary(int index) {
    if (index < 0) return;
    const std::lock_guard<std::mutex> lock(slotsMutex);
    temporaries[index].used.store(false);
    RestoreHandlersWhenIdle();
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name that stands for a descriptor this process already holds (its standard output, say):
// written into through that descriptor, so an appending or piped standard output stays so.
std::optional<int> DescriptorNamed(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder) || path.size() == folder.size()) continue;
        const std::string number = path.substr(folder.size());
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::atoi(number.c_str());
    }
    return std::nullopt;
}

// The temporary file's name: short, so that it fits in any folder that can hold the file's own
// name, and hidden.
constexpr const char* kTemporaryName = "/.scrivafresa-XXXXXX";

}  // namespace

ReplacedFile::ReplacedFile(std::string path, PipeWithoutReader pipeWithoutReader)
    : path_(std::move(path)), pipeWithoutReader_(pipeWithoutReader) {}

ReplacedFile::ReplacedFile(std::string path, BatchTemporaries& list)
    : path_(std::move(path)), pipeWithoutReader_(PipeWithoutReader::Refuse), list_(&list) {}

ReplacedFile::~ReplacedFile() {
    DropTemporary();
}

void ReplacedFile::DropTemporary() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    ForgetOwnTemporary();
}

void ReplacedFile::ForgetOwnTemporary() {
    if (list_ && !temporary_.empty()) list_->live[listIndex_].store(false);
    temporary_.clear();
    ForgetTemporary(temporarySlot_);
    temporarySlot_ = -1;
}

bool ReplacedFile::FailPlainly(FileFailure failure, const std::string& problem) {
    failure_ = failure;
    problem_ = problem;
    DropTemporary();
    return false;
}

bool ReplacedFile::Fail(FileFailure failure, const std::string& what, int error) {
    return FailPlainly(failure, what + ": " + std::strerror(error));
}

bool ReplacedFile::Write(std::string_view content) {
    if (path_.empty())
        return FailPlainly(FileFailure::Create, "cannot write a file without a name");
    if (const std::optional<int> descriptor = DescriptorNamed(path_)) {
        direct_ = true;
        return WriteInto(*descriptor, content);
    }

    struct stat existing {};
    target_ = path_;
    if (stat(path_.c_str(), &existing) != 0) return WriteBeside(content);

    if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode)) {
        // Waiting for a reader is what writing into a pipe means, unless the caller must not.
        const int wait = pipeWithoutReader_ == PipeWithoutReader::Refuse ? O_NONBLOCK : 0;
        const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | wait);
        if (fd < 0) {
            if (errno == ENXIO && S_ISFIFO(existing.st_mode))
                return FailPlainly(FileFailure::Create,
                                   "cannot write " + path_ + ": nothing reads from that pipe");
            return Fail(FileFailure::Create, "cannot write " + path_, errno);
        }
        struct stat opened {};
        if (fstat(fd, &opened) != 0 || !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode)) ||
            (wait != 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
            close(fd);
            return FailPlainly(FileFailure::Create,
                               "cannot write " + path_ + ": it changed while being opened");
        }
        direct_ = true;
        const bool written = WriteInto(fd, content);
        if (close(fd) != 0 && written)
            return Fail(FileFailure::Write, "cannot write " + path_, errno);
        return written;
    }
    if (S_ISDIR(existing.st_mode))
        return FailPlainly(FileFailure::Create,
                           "cannot write " + path_ + ": a folder, not a regular file");
    if (!S_ISREG(existing.st_mode))
        return FailPlainly(FileFailure::Create, "cannot write " + path_ +
                                                    ": not a regular file, a character "
                                                    "device or a pipe");

    // Write through a link to the file it names. A file its owner made read-only stays as it is.
    if (char* target = realpath(path_.c_str(), nullptr)) {
        target_ = target;
        std::free(target);
    }
    if (access(target_.c_str(), W_OK) != 0)
        return Fail(FileFailure::Create, "cannot write " + path_, errno);
    exists_ = true;
    mode_ = existing.st_mode & 07777 & ~(S_ISUID | S_ISGID);
    owner_ = existing.st_uid;
    group_ = existing.st_gid;
    return WriteBeside(content);
}

bool ReplacedFile::WriteInto(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(FileFailure::Write, "cannot write " + path_, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacedFile::WriteBeside(std::string_view content) {
    int fd = -1;
    {
        const EndingSignalsHeld held;
        const std::string pattern = FolderOf(target_) + kTemporaryName;
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return Fail(FileFailure::Create, "cannot create " + path_, errno);
        temporary_ = name.data();
        if (!list_) {
            temporarySlot_ = KeepTemporary(temporary_);
        } else if (list_->names.size() < list_->names.capacity()) {
            listIndex_ = list_->names.size();
            list_->names.push_back(temporary_);
            list_->live[listIndex_].store(true);
            list_->count.store(listIndex_ + 1);
        } else {
            close(fd);
            DropTemporary();
            return FailPlainly(FileFailure::Create,
                               "cannot create " + path_ + ": more files than the batch holds");
        }
    }

    if (!exists_) {
        const mode_t mask = umask(022);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    struct stat created {};
    if (fstat(fd, &created) != 0) {
        const int error = errno;
        close(fd);
        return Fail(FileFailure::Create, "cannot create " + path_, error);
    }
    if (exists_ && (created.st_uid != owner_ || created.st_gid != group_)) {
        // Only root may give a file away; anyone may keep the group of a file when they
        // belong to it.
        if (fchown(fd, owner_, group_) != 0 && fchown(fd, static_cast<uid_t>(-1), group_) != 0) {
            // The new file's group is not the old one's: that group must not gain access to it
            // beyond what everyone had.
            mode_ = (mode_ & ~S_IRWXG) | ((mode_ & S_IRWXO) << 3);
        }
    }
    if (fchmod(fd, mode_) != 0) {
        const int error = errno;
        close(fd);
        return Fail(FileFailure::Create, "cannot create " + path_, error);
    }

    if (!WriteInto(fd, content)) {
        close(fd);
        return false;
    }
    // The new content must be on the disk before it takes the old file's place, or a crash
    // could leave an empty file where a good one was.
    // A batch syncs once for all its files, before any takes its name.
    if (!list_ && fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        return Fail(FileFailure::Write, "cannot write " + path_, error);
    }
    if (close(fd) != 0) return Fail(FileFailure::Write, "cannot write " + path_, errno);
    return true;
}

bool ReplacedFile::Commit() {
    if (direct_) return failure_ == FileFailure::None;
    if (temporary_.empty()) return false;
    if (rename(temporary_.c_str(), target_.c_str()) != 0)
        return Fail(FileFailure::Replace, "cannot replace " + path_, errno);
    ForgetOwnTemporary();
    return true;
}

ReplacedFiles::ReplacedFiles(std::size_t most) : list_(std::make_unique<BatchTemporaries>()) {
    list_->names.reserve(most);
    files_.reserve(most);
    list_->live = std::make_unique<std::atomic<bool>[]>(most);
    const std::lock_guard<std::mutex> lock(slotsMutex);
    BatchTemporaries* none = nullptr;
    if (batchTemporaries.compare_exchange_strong(none, list_.get())) InstallHandlers();
}

ReplacedFiles::~ReplacedFiles() {
    files_.clear();  // removes every temporary file not committed
    const std::lock_guard<std::mutex> lock(slotsMutex);
    BatchTemporaries* ours = list_.get();
    if (batchTemporaries.compare_exchange_strong(ours, nullptr)) RestoreHandlersWhenIdle();
}

bool ReplacedFiles::Write(std::string path, std::string_view content) {
    if (!problem_.empty()) return false;
    files_.push_back(std::unique_ptr<ReplacedFile>(new ReplacedFile(std::move(path), *list_)));
    ReplacedFile& file = *files_.back();
    if (file.Write(content)) return true;
    problem_ = file.Problem();
    return false;
}

bool ReplacedFiles::Commit() {
    if (!problem_.empty()) return false;
    // Every file system that holds a temporary file, synced once.
    std::set<std::string> folders;
    for (const auto& file : files_)
        if (!file->temporary_.empty()) folders.insert(FolderOf(file->temporary_));
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0) {
            const int error = errno;
            if (fd >= 0) close(fd);
            problem_ = "cannot write the files in " + folder + ": " + std::strerror(error);
            files_.clear();
            return false;
        }
        close(fd);
    }
    for (const auto& file : files_) {
        if (!file->Commit()) {
            problem_ = file->Problem();
            files_.clear();
            return false;
        }
        ++committed_;
    }
    return true;
}

}  // namespace scrivafresa
