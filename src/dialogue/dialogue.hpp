// The console dialogue of a run: prompts and questions, the answers, and the two
// kinds of output (console and listing file) in the order each report needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "dialogue/reader.hpp"
#include "io/streams.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/layout/layout.hpp"

namespace ringfocus {

class Dialogue {
  public:
    Dialogue(std::istream &in, std::ostream &out, bool echo, FileSystem &files)
        : console_(out), reader_(in, console_, echo), files_(&files) {}

    // Reports.
    void console(std::string_view layout, std::initializer_list<Arg> args = {});
    void listing(std::string_view layout, std::initializer_list<Arg> args = {});
    void listing_then_console(std::string_view layout, std::initializer_list<Arg> args = {});
    void console_then_listing(std::string_view layout, std::initializer_list<Arg> args = {});
    void console(const Records &records);
    void listing(const Records &records);
    void listing_then_console(const Records &records);
    void console_then_listing(const Records &records);

    // Questions and answers.
    void prompt(std::string_view text);
    bool ask(std::string_view question); // true on yes only
    void read(std::initializer_list<Slot> slots) { reader_.read(slots); }
    // " Enter output file " until the answer names a file (see file_name_fault).
    std::string file_name();
    // The length-unit menu until the code is 1 to 4; the unit of that code.
    LengthUnit unit_menu(std::int32_t &code);
    // `prompt` and start, stop, step until the series has at most max_rows rows.
    std::int32_t series(std::string_view prompt, float &start, float &stop, float &step,
                        RowRule rule);

    // Files.
    void open_listing(const std::string &name);
    RecordFile open_file(const std::string &name) { return RecordFile(files_->open(name)); }

    // The console's last line is complete and everything written has been handed on.
    void finish_console() {
        console_.close_line();
        console_.flush();
    }

  private:
    Console console_;
    Reader reader_;
    FileSystem *files_;
    std::optional<RecordFile> listing_;
};

} // namespace ringfocus
