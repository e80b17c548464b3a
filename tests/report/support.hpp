// Helpers of the report tool's tests: files, temporary folders, the program's own
// listings, and running the built programs.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../e2e/program.hpp"
#include "figures.hpp"
#include "listing.hpp"
#include "records/layout.hpp"
#include "records/schema.hpp"

namespace ringfocus::report::test {

namespace fs = std::filesystem;

inline const fs::path sessions_dir = RINGFOCUS_SESSIONS_DIR;
inline const fs::path examples_dir = RINGFOCUS_EXAMPLES_DIR;
inline const fs::path program = RINGFOCUS_PROGRAM;
inline const fs::path report_program = RINGFOCUS_REPORT_PROGRAM;

using e2e::slurp;
using e2e::spill;
using e2e::TempDir;

// A listing written by one of the program's end-to-end sessions.
inline std::string session_listing(const std::string &relative) {
    return slurp(sessions_dir / relative);
}

// The label (the text before the first field) of a record of one of the listing's
// layouts: tests find and alter records through the schema, never by retyping them.
inline std::string label(std::string_view layout, std::size_t record) {
    return schema::records_of(layout).at(record).label();
}

// One record written through a layout, with its CR LF.
inline std::string record(std::string_view layout, std::initializer_list<Arg> args) {
    return render(layout, args).lines.at(0) + "\r\n";
}

inline std::string quote(const std::string &s) {
    return e2e::shell_quote(s);
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs a shell command in `dir`, standard input from `input` (or /dev/null).
inline Outcome run_in(const fs::path &dir, const std::string &command,
                      const std::string &input = {}) {
    const fs::path in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
    spill(in, input);
    const std::string line = "cd " + quote(dir.string()) + " && " + command + " < " +
                             quote(in.string()) + " > " + quote(out.string()) + " 2> " +
                             quote(err.string());
    const int raw = std::system(line.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return r;
}

// Runs the example session of examples/ with the program in `dir`; returns the path of
// the listing it wrote.
inline fs::path run_example(const fs::path &dir) {
    const Outcome r = run_in(dir, quote(program.string()), slurp(examples_dir / "session.txt"));
    if (r.status != 0) throw std::runtime_error("the example session failed: " + r.err);
    return dir / "session.lst";
}

inline bool has_values(const std::vector<PatternRow> &rows) {
    std::vector<double> db;
    for (const PatternRow &r : rows) db.push_back(r.db.value ? *r.db.value : NAN);
    return pattern_content(db) == PatternContent::Values;
}

// The plots a page shows for a listing: every machining table, feed evaluation of a
// design with a valid aperture mapping (Ds < D: its aperture amplitude), U-space table
// and angle pattern with a value above the floor, loss sweep that has rows, and the
// aperture amplitudes of a design's feeds overlaid when it has two or more.
inline std::size_t expected_plots(const Listing &listing) {
    std::size_t n = 0;
    for (const DesignListing &d : listing.designs) {
        const bool mapping = d.banner.main_diameter.value && d.banner.sub_diameter.value &&
                             *d.banner.sub_diameter.value < *d.banner.main_diameter.value;
        if (d.machining && !d.machining->rows.empty()) ++n;
        for (const FeedEvaluation &f : d.feeds) {
            if (mapping) ++n;
            for (const USpaceTable &t : f.u_space)
                if (has_values(t.rows)) ++n;
            for (const AnglePattern &p : f.angle_patterns)
                if (has_values(p.rows)) ++n;
        }
        if (mapping && d.feeds.size() >= 2) ++n;
        if (d.sweep && !d.sweep->rows.empty()) ++n;
    }
    return n;
}

inline std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace ringfocus::report::test
