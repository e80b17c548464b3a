/*
 * Provides in-memory files keyed by name, with selected names refusing to open.
 */
#include "io/memory_files.hpp"

namespace ringfocus {
namespace {

class MemoryFile final : public TextFile {
  public:
    explicit MemoryFile(std::string &content) : content_(&content) {}
    void write(std::string_view bytes) override {
        // The first write replaces earlier content, as a disk file is cut on its first record; an
        // opened but unwritten file keeps its content.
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

std::unique_ptr<TextFile> MemoryFileSystem::open(const std::string &name) {
    if (unopenable.contains(name))
        throw RunAbort("cannot open file \"" + name + "\": Is a directory");
    // files[name] creates an empty entry when the name is new; a map element stays in place as
    // others are added, so the pointer remains usable.
    return std::make_unique<MemoryFile>(files[name]);
}

} // namespace ringfocus
