// The blocks of the report page, one file each (the dimensions and drawings, the
// machining table, a feed evaluation, the feeds compared, the patterns, the loss sweep,
// the design search, physical optics, the summary of many designs), the design section
// that puts them together, the style sheet, and the HTML pieces every block uses.
// Internal to the report tool.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/analysis/read_offs.hpp"

#include "listing.hpp"
#include "model.hpp"
#include "page.hpp"
#include "svg.hpp"

namespace ringfocus::report::blocks {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Tables up to this long show a dot per row in their plots.
inline constexpr std::size_t dotted_rows = 40;

// ---------------------------------------------------------------------------------------
// The style sheet (page_style.cpp)
// ---------------------------------------------------------------------------------------

std::string_view style_sheet();

// ---------------------------------------------------------------------------------------
// HTML pieces (page_parts.cpp)
// ---------------------------------------------------------------------------------------

// A listed number as a table cell; one without a value is marked missing.
std::string cell(const Number &n);
// A computed value with `decimals` digits; "no value" when it is not finite.
std::string value_cell(double v, int decimals);
// A read-off value; "not covered" when the pattern does not reach it.
std::string computed(std::optional<double> v, int decimals);
// A value in a comparison table; a dash when there is none.
std::string optional_cell(std::optional<double> v, int decimals);
// A row of a facts table: name, value cell, unit; a key row is bold.
std::string fact(std::string_view name, const std::string &value_cell, std::string_view unit,
                 bool key = false);
std::string fact(std::string_view name, const Number &n, std::string_view unit, bool key = false);
// A heading row of a facts table.
std::string group(std::string_view name);
double value_or_nan(const Number &n);
// Decimals a listed number shows.
int decimals_of(const std::string &text);
std::string figure(const std::string &svg, std::string_view caption);
// Two columns side by side (one below the other on a narrow screen).
std::string pair(const std::string &left, const std::string &right);
// A paragraph of class `kind`: "note", "warning" or "empty".
std::string note(std::string_view kind, std::string_view text);
// The rows of a table, folded away under the plot: at most max_listed_rows of them.
// `cells(i)` gives the texts of row i; a last column headed "Note" holds remarks.
std::string rows_table(const std::vector<std::string> &headings, std::size_t count,
                       const std::function<std::vector<std::string>(std::size_t)> &cells,
                       std::size_t first_line);
// The run's length unit, once the listing names it (in a directivity block), or "".
std::string length_unit(const DesignListing &d);
// The unit, or a neutral word when the listing does not name it.
std::string length_label(const std::string &unit);
// An efficiency in dB as a percentage.
double efficiency_percent(double db);

// ---------------------------------------------------------------------------------------
// Patterns (pattern_block.cpp)
// ---------------------------------------------------------------------------------------

// What the figures of one pattern read: shared by its block and the feed comparison.
struct PatternReading {
    PatternContent content = PatternContent::NoValue;
    PatternReadOffs figures;
    int x_decimals = 4; // the listing's own precision of the abscissa
};

// The figures of a table; its abscissae and values (NaN without a value) into the
// vectors given.
PatternReading read_pattern(const std::vector<PatternRow> &rows, std::vector<double> *xs_out,
                            std::vector<double> *ys_out);

std::string u_space_block(const USpaceTable &t, const std::string &id, std::size_t number);
std::string angle_block(const AnglePattern &p, const DesignListing &design, const std::string &id,
                        std::size_t number);

// ---------------------------------------------------------------------------------------
// The design's dimensions and drawings (dimensions_block.cpp)
// ---------------------------------------------------------------------------------------

std::string dimensions_table(const DesignListing &d, const std::string &unit);
// The whole cross-section, or a note why there is none; the enlarged detail with the
// recomputed geometry goes into `detail`.
std::string drawings(const DesignListing &d, const DesignModel *model, const std::string &id,
                     const std::string &why_no_model, const std::string &unit, std::string &detail);

// ---------------------------------------------------------------------------------------
// The machining table (machining_block.cpp)
// ---------------------------------------------------------------------------------------

std::string machining_block(const MachiningTable &t, const DesignModel *model,
                            const std::string &unit, const std::string &id);

// ---------------------------------------------------------------------------------------
// Feed evaluations (feed_block.cpp, feed_comparison_block.cpp)
// ---------------------------------------------------------------------------------------

// A feed evaluation's figures, as the design's comparison table shows them.
struct FeedSummary {
    const FeedEvaluation *feed = nullptr;
    std::optional<FeedModel> model;
    double unlit = nan, illumination = nan, efficiency = nan;
    std::optional<PatternReading> pattern; // of its first angle pattern, else U-space table
    std::string pattern_symbol;            // "deg" or "U"
    std::optional<double> directivity;     // dBi, of its first directivity block
};

FeedSummary summarise(const FeedEvaluation &f, const DesignListing &d, const DesignModel *model);

// The unlit centre of the aperture, 10 log10(1 - (Ds/D)^2) dB: what a uniform annulus
// loses against the full circle; NaN unless 0 <= Ds < D.
double unlit_centre_db(const DesignListing &d);
bool aperture_mapping_valid(const DesignListing &d);
// The frame of an aperture-amplitude plot: relative voltage from 0 to 1 against the
// aperture radius from the axis.
Plot aperture_plot(const std::string &id, const std::string &title, const std::string &unit);

std::string feed_block(const FeedSummary &summary, const DesignListing &d, const std::string &unit,
                       const std::string &id, std::size_t number);
// The feeds of a design side by side, and their aperture amplitudes on one plot.
std::string feed_comparison_block(const std::vector<FeedSummary> &feeds, const DesignListing &d,
                                  const std::string &unit, const std::string &id);

// ---------------------------------------------------------------------------------------
// The loss sweep, the design search, physical optics (sweep_block.cpp, search_block.cpp,
// po_block.cpp)
// ---------------------------------------------------------------------------------------

std::string sweep_block(const LossSweep &s, const std::string &id);
std::string search_block(const DesignSearch &s, const std::string &unit, const std::string &id);
std::string po_block(const PoAnalysis &po, const std::string &id);

// ---------------------------------------------------------------------------------------
// A design's section and the summary of many designs (design_section.cpp,
// summary_block.cpp)
// ---------------------------------------------------------------------------------------

std::string design_heading(std::size_t number);
std::string design_inputs(const DesignListing &d);
std::string design_section(const DesignListing &d, std::size_t number);
// Every design of the listing in one table, the ones in `full` linked to their sections.
std::string summary_table(const Listing &listing, const std::vector<std::size_t> &full);

} // namespace ringfocus::report::blocks
