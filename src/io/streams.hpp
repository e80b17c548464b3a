// Where records go: the console and the text files, each with its own framing.
//
// Text files get every record from column 1, ended by CR LF. On the console the
// first column of a record is the line-control column: a blank there is not shown.
// A record that does not start with a blank can only come from a number that filled
// its whole field, so the console shows such a record whole rather than lose its
// first digit. A record left open by a prompt ends when the answer is typed.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ringfocus/layout/layout.hpp"

namespace ringfocus {

// Ends the run: a malformed answer, the end of input, a file that cannot be opened or
// written. The message names the fault and the offending text.
class RunAbort : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text file of the run, opened by the run's rule: a missing file is created; an
// existing file keeps its content until the first write, which starts it anew.
class TextFile {
  public:
    virtual ~TextFile() = default;
    // Appends whole records; throws RunAbort when the file cannot be written, and then
    // the file holds the records before them, whole.
    virtual void write(std::string_view records) = 0;
    // Hands everything written so far to the system; throws RunAbort on failure.
    virtual void flush() = 0;
};

// Opens the run's text files; throws RunAbort naming the file and the reason.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<TextFile> open(const std::string &name) = 0;
};

// A text file that takes records.
class RecordFile {
  public:
    explicit RecordFile(std::unique_ptr<TextFile> file) : file_(std::move(file)) {}
    void put(const Records &records);
    void write(std::string_view layout, std::initializer_list<Arg> args = {}) {
        put(render(layout, args));
    }
    void flush() { file_->flush(); }

  private:
    std::unique_ptr<TextFile> file_;
};

class Console {
  public:
    explicit Console(std::ostream &out) : out_(&out) {}
    void put(const Records &records);
    // An answer line was read: typed on a terminal (which showed it), or taken from a
    // file, when `show` writes it as the terminal would have.
    void answered(std::string_view line, bool show);
    // Ends an open prompt line, so that the console ends with a full line.
    void close_line();
    // Hands everything written on; throws RunAbort when the console could not take it
    // (a full disk, a device that refuses, a pipe whose reader has gone).
    void flush();

  private:
    // Keeps the system's reason of the first failed write.
    void note_failure();

    std::ostream *out_;
    bool open_ = false; // a prompt waits for its answer on the current line
    int error_ = 0;     // errno of the first failed write, 0 while none failed
};

} // namespace ringfocus
