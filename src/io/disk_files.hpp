// Files on disk, opened once and written in whole records.
//
// Each file is opened by its name exactly once, and the run keeps that descriptor to
// the end of the step that writes it: nothing that happens to the name afterwards (a
// symbolic link put in its place, a FIFO whose reader has gone) changes where the
// records go. A missing file is created at once; an existing one keeps its content
// until the first record reaches it, when a regular file is cut to nothing through the
// same descriptor. Records are handed on whole, and when a write fails (a full disk, a
// file size limit) a regular file is cut back to the end of its last whole record, so
// every file the run writes holds whole records only.
//
// A run refuses to write a file it already writes (an export file named like the
// listing) or the regular file its answers come from, and takes an advisory lock
// (flock) on each file it writes, so that a second run on the same file ends at once
// instead of interleaving its records.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/streams.hpp"

namespace ringfocus {

// Where a file lives: two names of one file have the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

class DiskFileSystem final : public FileSystem {
  public:
    // `answers` is the descriptor the run reads its answers from (-1 for none); when it
    // is a regular file, the run may not write that file.
    explicit DiskFileSystem(int answers = -1);
    std::unique_ptr<TextFile> open(const std::string &name) override;

  private:
    std::optional<FileIdentity> answer_file_;
    std::vector<FileIdentity> open_files_; // of the files open now
};

} // namespace ringfocus
