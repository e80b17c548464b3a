#include "io/disk_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace ringfocus {
namespace {

// Records gather in memory up to this many bytes before they are handed to the system
// (and at every flush).
constexpr std::size_t write_batch = 64 * 1024;

std::string reason(int err) {
    return err != 0 ? std::strerror(err) : "unknown error";
}

[[noreturn]] void fail(const char *what, const std::string &name, const std::string &why) {
    throw RunAbort(std::string(what) + " file \"" + name + "\": " + why);
}

// A descriptor closed with its owner.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor &operator=(Descriptor &&) = delete;
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

class DiskFile final : public TextFile {
  public:
    DiskFile(std::string name, Descriptor fd, bool regular, FileIdentity identity,
             std::vector<FileIdentity> &open_files)
        : name_(std::move(name)), fd_(std::move(fd)), regular_(regular), identity_(identity),
          open_files_(&open_files) {
        open_files_->push_back(identity_);
    }
    ~DiskFile() override {
        // What is gathered goes out as a stream's buffer would on closing; a failure here
        // still leaves whole records only.
        try {
            hand_on();
        } catch (const RunAbort &) {
        }
        const auto it = std::find(open_files_->begin(), open_files_->end(), identity_);
        if (it != open_files_->end()) open_files_->erase(it);
    }
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;

    void write(std::string_view records) override {
        if (failed_) return;
        pending_ += records;
        if (pending_.size() >= write_batch) hand_on();
    }

    void flush() override { hand_on(); }

  private:
    // Writes what is pending; on failure cuts the file back to its last whole record.
    void hand_on() {
        if (failed_ || pending_.empty()) return;
        if (!started_) {
            // The first record starts the file anew.
            if (regular_ && ::ftruncate(fd_.get(), 0) != 0) give_up(errno, 0);
            started_ = true;
        }
        std::size_t done = 0;
        while (done < pending_.size()) {
            const ssize_t n = ::write(fd_.get(), pending_.data() + done, pending_.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                give_up(errno, done);
            }
            done += static_cast<std::size_t>(n);
        }
        whole_ += static_cast<off_t>(pending_.size());
        pending_.clear();
    }

    // After `written` bytes of the pending records reached the file, the rest could not:
    // keeps the whole records among them and cuts off the part of the next one.
    [[noreturn]] void give_up(int err, std::size_t written) {
        failed_ = true;
        const std::size_t last_line_end = pending_.rfind('\n', written == 0 ? 0 : written - 1);
        if (written > 0 && last_line_end != std::string::npos)
            whole_ += static_cast<off_t>(last_line_end + 1);
        pending_.clear();
        // Only a regular file can be cut; what a device or a pipe has taken is gone.
        if (regular_) static_cast<void>(::ftruncate(fd_.get(), whole_));
        fail("cannot write", name_, reason(err));
    }

    std::string name_;
    Descriptor fd_;
    bool regular_;
    FileIdentity identity_;
    std::vector<FileIdentity> *open_files_;
    std::string pending_; // whole records not yet handed on
    off_t whole_ = 0;     // the file's length up to its last whole record
    bool started_ = false;
    bool failed_ = false;
};

std::optional<FileIdentity> regular_file(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

} // namespace

DiskFileSystem::DiskFileSystem(int answers) : answer_file_(regular_file(answers)) {}

std::unique_ptr<TextFile> DiskFileSystem::open(const std::string &name) {
    // No O_TRUNC: an existing file keeps its content until the run writes to it.
    Descriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0) fail("cannot open", name, reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail("cannot open", name, reason(errno));
    const FileIdentity identity{st.st_dev, st.st_ino};

    // Checked before the lock, which a second descriptor of this run's own file would
    // not get.
    if (std::find(open_files_.begin(), open_files_.end(), identity) != open_files_.end())
        fail("cannot open", name, "the run is writing it already");
    if (answer_file_ && *answer_file_ == identity)
        fail("cannot open", name, "the run reads its answers from it");
    // Advisory: a file system without locks (some network mounts) does not stop the run.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        fail("cannot open", name, "in use by another run");

    return std::make_unique<DiskFile>(name, std::move(fd), S_ISREG(st.st_mode), identity,
                                      open_files_);
}

} // namespace ringfocus
