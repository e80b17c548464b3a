// The files of one CAD run, written all or none.
//
// Each target is first locked with the advisory lock (flock) that a listing and an export
// file take, so that a second run writing the same names ends at once instead of mixing its
// files with this run's. A target that does not exist is created empty to carry the lock
// and removed again unless the run completes. A target that is a symbolic link is not
// followed: the finished file replaces the link, whatever it points to stays untouched
// (and there is nothing of this run's to lock).
//
// Every file is written under a temporary name of its own beside its target
// (".NAME.PID-NUMBER.partial"), created exclusively (O_EXCL), so that no existing file and
// no planted link is ever opened, and written through the descriptor that created it. Once
// every file is complete, each temporary file is renamed onto its target. Until then, and on
// any failure, the targets keep their content; the temporary files and the targets the run
// created are removed when the object goes, or by remove_unfinished_files() from a signal
// handler.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ringfocus::cad {

class OutputFiles {
  public:
    // Locks every target and creates its temporary file. Throws CadRefusal for a target
    // that cannot be written (a folder, a missing or unwritable folder) and
    // std::runtime_error when another run holds a target's lock; nothing is left behind.
    explicit OutputFiles(const std::vector<std::filesystem::path> &targets);
    ~OutputFiles();
    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // The descriptor of target i's temporary file, open for writing.
    [[nodiscard]] int descriptor(std::size_t i) const;
    // A name that opens target i's temporary file itself (through the descriptor), for a
    // writer that takes only a file name.
    [[nodiscard]] std::filesystem::path descriptor_path(std::size_t i) const;
    // Size in bytes of target i's temporary file as written so far.
    [[nodiscard]] std::uintmax_t size(std::size_t i) const;
    // Renames every temporary file onto its target; throws std::runtime_error if one fails.
    void commit();

  private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path temporary;
        int lock = -1;        // descriptor holding the target's lock (-1: none)
        int out = -1;         // descriptor of the temporary file
        bool created = false; // the target was created by this run to carry the lock
        int temporary_slot = -1, target_slot = -1; // in the signal handler's list
    };
    void release(Entry &entry, bool remove_target) noexcept;
    std::vector<Entry> entries_;
    bool committed_ = false;
};

// Removes the temporary files (and the targets created to carry a lock) of every run now
// in progress in this process. Async-signal-safe: for a handler of SIGINT, SIGTERM or
// SIGHUP that then ends the process.
void remove_unfinished_files() noexcept;

} // namespace ringfocus::cad
