/*
 * Opens a run's output files on disk or in memory behind the TextFile interface. Either kind
 * empties a file only at its first write, so a file opened but never written keeps its old
 * content. DiskFileSystem also refuses a name that is the same file as one already open. It tracks
 * that in a vector of names, which each DiskFile joins when it opens and leaves when it is
 * destroyed. Disk failures throw RunAbort with the system's error text.
 */
#include "app/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ringfocus {
namespace {

// An errno of 0 means the stream failed without setting it, so a fixed text stands in.
std::string reason(int err) {
    return err != 0 ? std::strerror(err) : "unknown error";
}

class DiskFile final : public TextFile {
  public:
    DiskFile(std::string name, std::vector<std::string> &open_names)
        : name_(std::move(name)), open_names_(&open_names) {
        // Append mode creates a missing file and leaves an existing one as it is.
        errno = 0;
        // errno was cleared just before this, so fail reports the cause of this call and not an
        // older one.
        out_.open(name_, std::ios::out | std::ios::app | std::ios::binary);
        if (!out_.is_open()) fail("cannot open");
        // The name is registered only after a successful open, because fail throws first.
        open_names_->push_back(name_);
    }
    ~DiskFile() override {
        // Only one matching entry is erased, so each registration is undone once.
        const auto it = std::find(open_names_->begin(), open_names_->end(), name_);
        if (it != open_names_->end()) open_names_->erase(it);
    }
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;

    void write(std::string_view bytes) override {
        if (!started_) {
            // The first record starts the file anew.
            out_.close();
            errno = 0;
            out_.open(name_, std::ios::out | std::ios::trunc | std::ios::binary);
            if (!out_.is_open()) fail("cannot open");
            started_ = true;
        }
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out_) fail("cannot write");
    }

    void flush() override {
        errno = 0;
        out_.flush();
        if (!out_) fail("cannot write");
    }

  private:
    [[noreturn]] void fail(const char *what) const {
        throw RunAbort(std::string(what) + " file \"" + name_ + "\": " + reason(errno));
    }

    std::string name_;
    std::vector<std::string> *open_names_;
    std::ofstream out_;
    bool started_ = false;
};

class MemoryFile final : public TextFile {
  public:
    explicit MemoryFile(std::string &content) : content_(&content) {}
    void write(std::string_view bytes) override {
        if (!started_) content_->clear();
        started_ = true;
        content_->append(bytes);
    }
    void flush() override {}

  private:
    std::string *content_;
    bool started_ = false;
};

} // namespace

std::unique_ptr<TextFile> DiskFileSystem::open(const std::string &name) {
    // Two names for one file (an export file named like the listing file) would write
    // both into the same bytes; the second is refused.
    for (const std::string &other : open_names_) {
        std::error_code ec;
        // With an error code the check does not throw; a pair that cannot be compared yields false
        // and is let through.
        if (std::filesystem::equivalent(name, other, ec))
            throw RunAbort("cannot open file \"" + name + "\": the run is writing it already");
    }
    return std::make_unique<DiskFile>(name, open_names_);
}

std::unique_ptr<TextFile> MemoryFileSystem::open(const std::string &name) {
    if (unopenable.contains(name))
        throw RunAbort("cannot open file \"" + name + "\": Is a directory");
    // files[name] creates an empty entry for a new name, and the MemoryFile keeps a pointer into
    // the map. std::map keeps that pointer valid as other names are added.
    return std::make_unique<MemoryFile>(files[name]);
}

} // namespace ringfocus
