// The file systems a run can write to: the real one, and one in memory for tests
// and fuzzing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialogue/streams.hpp"

namespace ringfocus {

// Files on disk, opened by the run's rule: a missing file is created at once; an
// existing one keeps its content until the run writes to it for the first time.
class DiskFileSystem final : public FileSystem {
  public:
    std::unique_ptr<TextFile> open(const std::string &name) override;

  private:
    std::vector<std::string> open_names_; // of the files open now
};

// Files in memory. Names listed in `unopenable` fail to open, as a directory would.
class MemoryFileSystem final : public FileSystem {
  public:
    std::unique_ptr<TextFile> open(const std::string &name) override;

    std::map<std::string, std::string> files;
    std::set<std::string> unopenable;
};

} // namespace ringfocus
