#include "dialogue/streams.hpp"

namespace ringfocus {

void RecordFile::put(const Records &records) {
    std::string bytes;
    for (std::size_t i = 0; i < records.lines.size(); ++i) {
        bytes += records.lines[i];
        // Lines are joined with CR LF, and the last one is left unended when the group is open.
        if (i + 1 < records.lines.size() || !records.open) bytes += "\r\n";
    }
    file_->write(bytes);
}

void Console::put(const Records &records) {
    for (std::size_t i = 0; i < records.lines.size(); ++i) {
        const std::string &line = records.lines[i];
        // The line-control column: only a blank is taken away.
        const std::string_view shown =
            !line.empty() && line.front() == ' ' ? std::string_view(line).substr(1) : line;
        *out_ << shown;
        if (i + 1 < records.lines.size() || !records.open) *out_ << '\n';
    }
    // Remembers an open last line so that a later answer or close_line ends it.
    open_ = records.open;
}

void Console::answered(std::string_view line, bool show) {
    if (show) *out_ << line << '\n';
    open_ = false;
}

void Console::close_line() {
    if (open_) *out_ << '\n';
    open_ = false;
}

void Console::flush() {
    out_->flush();
}

} // namespace ringfocus
