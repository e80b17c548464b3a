/*
 * Turns a design search's result into listing records and a one-sentence count of its candidates.
 * search_listing_records renders the counts, then, only when a best design exists, the trade-off
 * table, the chosen row and the feed-angle sweep, each row through append_row with the same
 * schema. search_counts_text builds the sentence that no_design_message prefixes.
 */
#include "ringfocus/search/search_listing.hpp"

#include <limits>

#include "ringfocus/layout/layout.hpp"
#include "ringfocus/layout/schema.hpp"

namespace ringfocus {
namespace {

void append(std::vector<std::string> &lines, const Records &records) {
    lines.insert(lines.end(), records.lines.begin(), records.lines.end());
}

void append_row(std::vector<std::string> &lines, const Candidate &c) {
    append(lines, render(schema::search_row, {c.sub_diameter, c.focal_length, c.feed_angle_deg,
                                              c.spillover, c.taper, c.efficiency}));
}

// A count beyond the integer field shows as its largest value.
std::int32_t count_field(std::int64_t n) {
    // For example, 3000000000 evaluations show as 2147483647; search_counts_text prints the full
    // 64-bit count instead.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::vector<std::string> search_listing_records(const SearchResult &result) {
    std::vector<std::string> lines;
    append(lines, render(schema::search_counts,
                         {count_field(result.evaluations), count_field(result.rejected.total())}));
    // Without a best, the trade-off and sweep tables are left out and only the counts remain.
    if (!result.best) return lines;
    append(lines, render(schema::search_tradeoff_title));
    append(lines, render(schema::search_heading));
    for (const Candidate &row : result.tradeoff) append_row(lines, row);
    append(lines, render(schema::search_chosen));
    // The chosen design uses the row layout of the tables, so its columns line up with theirs.
    append_row(lines, *result.best);
    append(lines, render(schema::search_sweep_title));
    append(lines, render(schema::search_heading));
    for (const Candidate &row : result.feed_angle_sweep) append_row(lines, row);
    return lines;
}

std::string search_counts_text(const SearchResult &result) {
    const RejectionCounts &rejected = result.rejected;
    std::string text = std::to_string(result.evaluations) + " candidates evaluated, " +
                       std::to_string(rejected.total()) + " rejected";
    std::string reasons;
    // Starts at 1 to skip Buildable, whose entry stays 0; verdicts with no rejections are left
    // out.
    for (std::size_t v = 1; v < candidate_verdicts; ++v) {
        if (rejected.by_verdict[v] == 0) continue;
        if (!reasons.empty()) reasons += ", ";
        reasons += std::to_string(rejected.by_verdict[v]) + " " +
                   std::string(verdict_text(static_cast<CandidateVerdict>(v)));
    }
    // The parentheses appear only when at least one reason has a count.
    return reasons.empty() ? text : text + " (" + reasons + ")";
}

std::string no_design_message(const SearchResult &result) {
    return "search: no buildable design within the bounds: " + search_counts_text(result);
}

} // namespace ringfocus
