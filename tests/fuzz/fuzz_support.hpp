// Sinks for fuzzing: output that is produced and dropped, so that memory stays bounded
// however many tables an input asks for.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "io/streams.hpp"

namespace ringfocus::fuzz {

class DiscardBuffer final : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

class DiscardStream final : public std::ostream {
  public:
    DiscardStream() : std::ostream(&buffer_) {}

  private:
    DiscardBuffer buffer_;
};

// Every file opens and swallows its bytes, except one name that fails like a folder.
class DiscardFileSystem final : public FileSystem {
  public:
    std::unique_ptr<TextFile> open(const std::string &name) override {
        if (name == "unopenable") throw RunAbort("cannot open file \"unopenable\": Is a directory");
        return std::make_unique<File>();
    }

  private:
    class File final : public TextFile {
      public:
        void write(std::string_view) override {}
        void flush() override {}
    };
};

} // namespace ringfocus::fuzz
