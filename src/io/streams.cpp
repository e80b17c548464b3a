/*
 * Writes rendered records to a text file or the console. The console keeps two things between
 * calls: whether a prompt line is still open, and the first write error. flush reports that error.
 */
#include "io/streams.hpp"

#include <cerrno>
#include <cstring>

namespace ringfocus {

void RecordFile::put(const Records &records) {
    std::string bytes;
    for (std::size_t i = 0; i < records.lines.size(); ++i) {
        bytes += records.lines[i];
        // An open record gets no CR LF, so a later write carries on the same line.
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
    open_ = records.open;
    note_failure();
}

void Console::answered(std::string_view line, bool show) {
    if (show) *out_ << line << '\n';
    open_ = false;
    note_failure();
}

void Console::close_line() {
    if (open_) *out_ << '\n';
    open_ = false;
    note_failure();
}

void Console::note_failure() {
    // Only the first failure's reason is kept, and a failed stream with no errno set reports EIO.
    if (!*out_ && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void Console::flush() {
    // Cleared so that an errno left over from earlier calls is not taken as the reason the flush
    // failed.
    errno = 0;
    out_->flush();
    note_failure();
    if (error_ != 0)
        throw RunAbort(std::string("cannot write the console: ") + std::strerror(error_));
}

} // namespace ringfocus
