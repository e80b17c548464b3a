// The file systems a run can write to: the real one (io/disk_files.hpp), and one in
// memory for tests and fuzzing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "io/streams.hpp"
#include "io/disk_files.hpp"

namespace ringfocus {

// Files in memory. Names listed in `unopenable` fail to open, as a directory would.
class MemoryFileSystem final : public FileSystem {
  public:
    std::unique_ptr<TextFile> open(const std::string &name) override;

    std::map<std::string, std::string> files;
    std::set<std::string> unopenable;
};

} // namespace ringfocus
