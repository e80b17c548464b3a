// Helpers of the report tool's tests: the program's own listings, the example session,
// and what a page of a listing must show.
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

#include "listing.hpp"
#include "ringfocus/analysis/read_offs.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/layout/schema.hpp"
#include "support/process.hpp"

namespace ringfocus::report::test {

namespace fs = std::filesystem;

using e2e::sessions_dir;
inline const fs::path examples_dir = RINGFOCUS_EXAMPLES_DIR;
inline const fs::path report_program = RINGFOCUS_REPORT_PROGRAM;

using e2e::slurp;
using e2e::spill;
using e2e::TempDir;

// A listing written by one of the program's end-to-end sessions.
inline std::string session_listing(const std::string &relative) {
    return slurp(sessions_dir / relative);
}

inline std::string quote(const std::string &s) {
    return e2e::shell_quote(s);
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

using e2e::Outcome;
using e2e::run_in;

// Runs the example session of examples/ with the program in `dir`; returns the path of
// the listing it wrote.
inline fs::path run_example(const fs::path &dir) {
    const Outcome r =
        run_in(dir, quote(e2e::program.string()), slurp(examples_dir / "session.txt"));
    if (r.status != 0) throw std::runtime_error("the example session failed: " + r.diagnostics);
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
