// Shared pieces of the analysis tests: designs solved by the library, and a
// dialogue whose console and listing file write into one text, so that the order in which a
// report reaches the two streams can be read off it.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus::testing {

// A design from its four inputs, solved as a run solves it.
inline SolvedDesign solved(float F, float D, float Ds, float fd_answer) {
    return solve_design(DesignInput{F, D, Ds, fd_answer});
}
inline Design solved_design(float F, float D, float Ds, float fd_answer) {
    return solved(F, D, Ds, fd_answer).design;
}

// F = 10, D = 30, Ds = 3, effective f/D 0.4.
inline SolvedDesign worked_solved() {
    return solved(10.0F, 30.0F, 3.0F, 0.4F);
}
inline Design worked_design() {
    return worked_solved().design;
}

// Every file of this file system appends to the console's own text. Listing records end
// with CR LF and keep their first column; console records end with LF alone and lose a
// leading blank.
class SharedTextFileSystem final : public FileSystem {
  public:
    explicit SharedTextFileSystem(std::ostringstream &text) : text_(&text) {}
    std::unique_ptr<TextFile> open(const std::string &) override {
        return std::make_unique<File>(*text_);
    }

  private:
    class File final : public TextFile {
      public:
        explicit File(std::ostringstream &text) : text_(&text) {}
        void write(std::string_view bytes) override { *text_ << bytes; }
        void flush() override {}

      private:
        std::ostringstream *text_;
    };
    std::ostringstream *text_;
};

// A dialogue on given answers, with the listing file open. Answers are echoed after their
// prompts, as for answers from a file, so every console record starts a line.
class Session {
  public:
    explicit Session(const std::string &answers)
        : in_(answers), files_(text_), dialogue_(in_, text_, true, files_) {
        dialogue_.open_listing("listing");
    }
    Dialogue &dialogue() { return dialogue_; }
    [[nodiscard]] std::string text() const { return text_.str(); }

  private:
    std::istringstream in_;
    std::ostringstream text_;
    SharedTextFileSystem files_;
    Dialogue dialogue_;
};

// Position of `line` as a console line (LF-ended, leading blank removed) and as a listing
// line (CR LF-ended, first column kept) in the shared text; npos when absent.
inline std::size_t console_at(const std::string &text, std::string_view record,
                              std::size_t from = 0) {
    std::string shown(record.substr(!record.empty() && record.front() == ' ' ? 1 : 0));
    shown += '\n';
    for (std::size_t at = text.find(shown, from); at != std::string::npos;
         at = text.find(shown, at + 1)) {
        if (at == 0 || text[at - 1] == '\n') return at;
    }
    return std::string::npos;
}
inline std::size_t listing_at(const std::string &text, std::string_view record,
                              std::size_t from = 0) {
    const std::string line = std::string(record) + "\r\n";
    for (std::size_t at = text.find(line, from); at != std::string::npos;
         at = text.find(line, at + 1)) {
        if (at == 0 || text[at - 1] == '\n') return at;
    }
    return std::string::npos;
}

// The shared text split into its two streams, line by line, in order.
struct Streams {
    std::vector<std::string> console, listing;
};
inline Streams split_streams(const std::string &text) {
    Streams out;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         from = end + 1, end = text.find('\n', from)) {
        const std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') {
            out.listing.push_back(line.substr(0, line.size() - 1));
        } else {
            out.console.push_back(line);
        }
    }
    return out;
}

} // namespace ringfocus::testing
