#include "output/text_file.h"

#include "output/existing_file.h"
#include "output/leftovers.h"
#include "output/posix/file_rights.h"
#include "output/write_plan.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrimo {

namespace {

// The hidden file the new bytes go to; removed unless it has taken the old file's place.
class TTemporary {
public:
    TTemporary(int folder, std::string name, TFd fd)
        : folder_(folder), name_(std::move(name)), fd_(std::move(fd)) {}
    ~TTemporary() {
        if (!committed_) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

    TFd& Fd() { return fd_; }
    const std::string& Name() const { return name_; }
    void Committed() { committed_ = true; }

private:
    int folder_;
    std::string name_;
    TFd fd_;
    bool committed_ = false;
};

// Writes `content` at the start of the file; false with errno set when the system refuses.
// `done` counts the bytes written, so that a failure knows what it changed.
bool WriteAtStart(int fd, const std::string& content, std::size_t& done) {
    done = 0;
    while (done < content.size()) {
        const ssize_t written =
            ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteAllAtStart(int fd, const std::string& content) {
    std::size_t done = 0;
    return WriteAtStart(fd, content, done);
}

// Makes `temporary` the hidden file beside the old one: a replacement stays private until it
// has the old file's rights; a new file is created with 0666 less the umask. 0, else the errno
// where the folder takes no new file.
int CreateTemporary(const TFileAt& target, const TExistingFile& old,
                    std::optional<TTemporary>& temporary) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(target.name);
        TFd fd(::openat(target.folder.get(), name.c_str(), kFlags, old.Exists() ? 0600 : 0666));
        if (fd.valid()) {
            temporary.emplace(target.folder.get(), std::move(name), std::move(fd));
            return 0;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return errno;
}

// What an in-place write changes of the old file: the bytes at its start the new ones go
// over, and its length. Only those are kept, however long the file is.
class TOverwritten {
public:
    TOverwritten(const TExistingFile& old, std::size_t newSize, const std::filesystem::path& file)
        : fd_(old.fd.get()), size_(old.st.st_size) {
        std::optional<std::string> start =
            ReadUpTo(fd_, std::min(newSize, static_cast<std::size_t>(size_)));
        if (!start) {
            ThrowFileError(errno, file);
        }
        start_ = std::move(*start);
    }

    off_t Size() const { return size_; }

    // Puts back the first `written` bytes and the old length.
    void Restore(std::size_t written) const {
        const std::string changed = start_.substr(0, std::min(written, start_.size()));
        if (WriteAllAtStart(fd_, changed) &&
            (static_cast<off_t>(written) <= size_ || ::ftruncate(fd_, size_) == 0)) {
            static_cast<void>(::fsync(fd_));
        }
    }

private:
    int fd_;
    off_t size_;
    std::string start_;
};

// The new bytes over the old ones from the start, synced, then the file cut to their length:
// the file is never shorter than both. A failure before the cut (a full disk, a file-size
// limit) puts the old bytes back, which PlanWrite made sure can be read.
void WriteInPlace(TExistingFile& old, const std::string& content,
                  const std::filesystem::path& file) {
    const int fd = old.fd.get();
    const TOverwritten overwritten(old, content.size(), file);
    std::size_t written = 0;
    const off_t size = static_cast<off_t>(content.size());
    if (!WriteAtStart(fd, content, written) || ::fsync(fd) != 0 ||
        (size < overwritten.Size() && ::ftruncate(fd, size) != 0)) {
        const int error = errno;
        overwritten.Restore(written);
        ThrowFileError(error, file);
    }
    // Cut, the old bytes beyond the new ones are gone: a failure now leaves the new bytes.
    if ((size < overwritten.Size() && ::fsync(fd) != 0) || old.fd.Close() != 0) {
        ThrowFileError(errno, file);
    }
}

void WriteTemporary(TTemporary& temporary, const std::string& content,
                    const std::filesystem::path& file) {
    if (!WriteAllAtStart(temporary.Fd().get(), content)) {
        ThrowFileError(errno, file);
    }
}

// Syncs the temporary and puts it in the old file's place, and makes that durable. A folder
// the user may not read cannot be opened to sync it; the file is in place all the same.
void Commit(TTemporary& temporary, const TFileAt& target, const std::filesystem::path& file) {
    const int folder = target.folder.get();
    if (::fsync(temporary.Fd().get()) != 0 || temporary.Fd().Close() != 0 ||
        ::renameat(folder, temporary.Name().c_str(), folder, target.name.c_str()) != 0) {
        ThrowFileError(errno, file);
    }
    temporary.Committed();
    const TFd dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid() && errno != EACCES) {
        ThrowFileError(errno, file);
    }
    if (dir.valid() && ::fsync(dir.get()) != 0) {
        ThrowFileError(errno, file);
    }
}

// The writer's probe: finds out by trying. The new file is made, given the new bytes and the
// old file's rights; PlanWrite then decides whether it takes the old one's place.
class TTrialReplacement : public TReplacementProbe {
public:
    TTrialReplacement(const std::string& content, const std::filesystem::path& file)
        : content_(content), file_(file) {}

    // The old file must be one the user may write: a rename would replace even a read-only
    // file in a writable folder. Opening it proves that, and it is what the in-place way
    // writes to.
    TFileAccess OldFileAccess() const override { return TFileAccess::Write; }
    int MakeReplacement(const TFileAt& target, const TExistingFile& old) override {
        const int error = CreateTemporary(target, old, temporary_);
        if (error == 0) {
            WriteTemporary(*temporary_, content_, file_);
        }
        return error;
    }
    bool RightsKept(const TExistingFile& old) override {
        return CarryOverRights(old.fd.get(), old.st, temporary_->Fd().get(), file_);
    }

    TTemporary& Temporary() { return *temporary_; }
    void Discard() { temporary_.reset(); }

private:
    const std::string& content_;
    const std::filesystem::path& file_;
    std::optional<TTemporary> temporary_;
};

} // namespace

void WriteTextFile(const std::filesystem::path& file, const TFileAt& target,
                   const std::string& content) {
    TTrialReplacement trial(content, file);
    TWritePlan plan = PlanWrite(file, target, trial);
    if (plan.way == TWriteWay::InPlace) {
        trial.Discard();
        WriteInPlace(plan.old, content, file);
        return;
    }
    Commit(trial.Temporary(), target, file);
}

void TreatFileSizeLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace cadrimo
